#include "WorkTotals.h"

#include <cfenv>
#include <cmath>

namespace tess {

WorkTotals WorkTotals::of(const WorkRows &rows)
{
    WorkTotals t;
    for (const WorkRow &r : rows) {
        t.quantity += r.quantity;
        t.cost += r.quantity * r.rate;
    }
    return t;
}

double WorkTotals::averageRate(double previous) const
{
    if (quantity == 0)
        return previous;
    return roundHalfEven(cost / quantity, 2);
}

double roundHalfEven(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    // A product like 2.675 * 100 lands a hair off the half; treat values
    // within a few ulps of .5 as the half they stand for.
    const double floorPart = std::floor(scaled);
    const double frac = scaled - floorPart;
    double rounded;
    if (std::fabs(frac - 0.5) < 1e-9)
        rounded = std::fmod(floorPart, 2.0) == 0 ? floorPart : floorPart + 1;
    else
        rounded = std::round(scaled);
    return rounded / scale;
}

} // namespace tess
