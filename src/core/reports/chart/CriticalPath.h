#pragma once

#include "GanttChart.h"

#include <QSet>

#include <vector>

namespace tess {

// The tasks of the longest chain through the links: each task's length is
// its own span (finish - start, in days) and a chain is as long as its
// tasks together. Links of every type count as "after"; links into or out
// of an unknown task, and links caught in a cycle, are left out; without
// any link there is no path.
QSet<qint64> criticalPath(const std::vector<GanttRecord> &tasks, const std::vector<GanttLink> &links);

} // namespace tess
