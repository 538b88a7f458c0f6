#pragma once

#include "GanttChart.h"

#include <QSet>

#include <vector>

namespace tess {

// The tasks that decide when the charted work ends: those without total
// float. A forward pass gives each task the dates its links give it (the
// latest start any link implies, with its kind and lag, as date
// propagation moves it; a task without links keeps its own start); the end
// is the latest of those finishes. A backward pass from that end gives each
// task the latest finish its successors allow; a task that cannot finish
// later without moving the end is critical. Links of unknown kinds, to or
// from tasks not charted or without dates, and tasks caught in (or behind)
// a cycle of links are left out.
QSet<qint64> criticalPath(const std::vector<GanttRecord> &tasks, const std::vector<GanttLink> &links);

} // namespace tess
