#pragma once

#include "ChartKind.h"
#include "ChartPeriod.h"
#include "ChartSheet.h"

#include <QDateTime>
#include <QLocale>

#include <optional>
#include <vector>

namespace tess {

// A task or project as the Gantt chart reads it.
struct GanttRecord {
    qint64 key = 0;
    QDateTime start;
    QDateTime finish;
    int percent = 0;
    QString name;
    QString fullName; // projects: the path whose ":" indent sub-projects
};

struct GanttLink {
    qint64 predecessor = 0;
    qint64 successor = 0;
    int type = 0;
    qint64 lagMinutes = 0;
};

// The bar of a record: from its start (at the earliest the period's first
// day) to its finish, or to 22:00 of the last day when it runs beyond the
// period; a milestone when it has no length. None when a date is missing.
std::optional<ChartBar> ganttBar(const ChartPeriod &period, const QDateTime &start, const QDateTime &finish,
                                 int percent);

// The chart of tasks (with the arrows of `links` between charted tasks)
// or projects, rows in the order given.
ChartSheet buildGanttChart(ChartKind kind, const ChartPeriod &period, const std::vector<GanttRecord> &records,
                           const std::vector<GanttLink> &links, const ChartTextWidth &textWidth,
                           const QLocale &locale = QLocale());

} // namespace tess
