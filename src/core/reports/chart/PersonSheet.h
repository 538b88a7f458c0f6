#pragma once

#include "ChartKind.h"
#include "ChartPeriod.h"
#include "ChartSheet.h"

#include <QLocale>

#include <vector>

namespace tess {

// One person's work on one task (a row of the person time sheet).
struct PersonTaskRow {
    qint64 personKey = 0;
    QString personName;
    QString taskName;
    double estimate = 0;
    double actual = 0;
    qint64 taskKey = 0;
};

// One stored work record.
struct PersonWork {
    qint64 personKey = 0;
    qint64 taskKey = 0;
    QDateTime from;
    QDateTime to;
    double estimateHours = 0;
    double hours = 0;
};

struct DayShare {
    QDate day;
    double estimate = 0;
    double actual = 0;
    bool operator==(const DayShare &o) const = default;
};

// The hours of a work record per day: spread evenly (to one decimal) over
// its weekdays; work that lies on a weekend only is spread over its
// calendar days instead of being lost.
std::vector<DayShare> spreadPersonWork(const QDate &from, const QDate &to, double estimateHours, double hours);

// Hours a day may hold before the total turns red.
inline constexpr double PersonDayHours = 8.0;

// The person time sheet: one row per person and task, a bold "Total:" row
// after each person's rows.
ChartSheet buildPersonSheet(const ChartPeriod &period, const std::vector<PersonTaskRow> &taskRows,
                            const std::vector<PersonWork> &work, const ChartTextWidth &textWidth,
                            const QLocale &locale = QLocale());

} // namespace tess
