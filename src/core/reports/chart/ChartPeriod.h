#pragma once

#include <QDate>
#include <QDateTime>

#include <optional>

namespace tess {

// The days a chart or time sheet spans, first and last day included.
struct ChartPeriod {
    QDate start;
    QDate end;

    int dayCount() const { return int(start.daysTo(end)) + 1; }
    bool contains(const QDate &day) const { return day >= start && day <= end; }
    // Day units since the first day: whole days plus the time of day / 24.
    double position(const QDateTime &moment) const;

    // The stored period ("ShowPeriod" on): earlier to later date; equal
    // dates give the start + 10 days.
    static ChartPeriod fromSettings(const QDate &first, const QDate &second);
    // The period of the data: the day before the earliest date to the day
    // after the latest. None when either is missing (nothing dated).
    static std::optional<ChartPeriod> fromData(const QDateTime &earliest, const QDateTime &latest);

    // Longer periods are asked about before they are built.
    static constexpr int WarnDays = 5 * 366;
};

} // namespace tess
