#pragma once

#include "core/records/RecordKind.h"

#include <QString>

#include <functional>

namespace tess {

// The chart a list kind draws: the Task and Project lists a Gantt chart,
// the Person, Material and Account lists a time sheet.
enum class ChartKind { None, TaskGantt, ProjectGantt, PersonSheet, MaterialSheet, AccountSheet };

ChartKind chartKindOf(RecordKind kind);
inline bool isGantt(ChartKind kind) { return kind == ChartKind::TaskGantt || kind == ChartKind::ProjectGantt; }

// Width of a text in the chart's font, in twips.
using ChartTextWidth = std::function<int(const QString &text)>;

} // namespace tess
