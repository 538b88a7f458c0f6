/*
 * Converts dates into the span of days and the fractional day positions the charts draw against.
 */
#include "ChartPeriod.h"

#include <utility>

namespace tess {

double ChartPeriod::position(const QDateTime &moment) const
{
    const QTime t = moment.time();
    // Example: two days after the start at 06:00 gives 2 + 0.25 = 2.25; an invalid time counts as
    // midnight.
    const double dayFraction = t.isValid() ? (t.msecsSinceStartOfDay() / 3600000.0) / 24.0 : 0.0;
    return double(start.daysTo(moment.date())) + dayFraction;
}

ChartPeriod ChartPeriod::fromSettings(const QDate &first, const QDate &second)
{
    ChartPeriod p{first, second};
    if (p.start > p.end)
        std::swap(p.start, p.end);
    // Equal dates widen to the start plus ten days, which gives a dayCount of eleven.
    if (p.start == p.end)
        p.end = p.start.addDays(10);
    return p;
}

std::optional<ChartPeriod> ChartPeriod::fromData(const QDateTime &earliest, const QDateTime &latest)
{
    if (!earliest.isValid() || !latest.isValid())
        return std::nullopt;
    // Adds one day of margin on each side of the data.
    ChartPeriod p{earliest.date().addDays(-1), latest.date().addDays(1)};
    if (p.start > p.end)
        std::swap(p.start, p.end);
    return p;
}

} // namespace tess
