/*
 * Computes the horizontal and vertical line pieces of one dependency arrow between bars on two
 * rows. The link type picks which end of each bar the arrow leaves and reaches. It also decides
 * whether the arrow can go straight across and then down or up, or must detour through a half-day
 * stub.
 */
#include "GanttRoutes.h"

#include <cmath>

namespace tess {

namespace {

ChartSegment horizontal(double y, double from, double to, ChartSegment::Arrow arrow = ChartSegment::Arrow::None)
{
    return {true, y, from, to, arrow};
}

ChartSegment vertical(double x, double from, double to, ChartSegment::Arrow arrow)
{
    return {false, x, from, to, arrow};
}

} // namespace

std::vector<ChartSegment> ganttArrowRoute(int linkType, int p, const ChartBar &pred, int s, const ChartBar &succ)
{
    // An unknown type or both ends on the same row give no arrow.
    if (linkType < 1 || linkType > 4 || p == s)
        return {};
    const bool fromEnd = linkType == 1 || linkType == 3;
    const bool toEnd = linkType == 3 || linkType == 4;
    const double source = fromEnd ? pred.to : pred.from;
    double target = toEnd ? succ.to : succ.from;
    // An arrow landing on a day's very start would hide in the grid line.
    if (target - std::floor(target) < 0.1)
        target += 0.2;

    const bool down = s > p;
    const double centre = p + 0.5;
    // The arrow ends a quarter of a row into the successor row, on the side it arrives from.
    const double landing = down ? s + 0.25 : s + 0.75;
    const auto arrow = down ? ChartSegment::Arrow::Down : ChartSegment::Arrow::Up;

    bool direct = false;
    switch (linkType) {
    case 1:
    case 3: direct = source < target; break;
    case 4: direct = source > target; break;
    // Start-to-start goes straight only when the successor starts no later than the predecessor;
    // the other types need the target on the side the arrow naturally points.
    case 2: direct = source >= target; break;
    }

    std::vector<ChartSegment> route;
    if (direct) {
        route.push_back(horizontal(centre, source, target));
        route.push_back(vertical(target, centre, landing, arrow));
    } else if (linkType == 2) {
        // Start-to-start detours half a day left of the predecessor's start, drops to the middle
        // of the successor row and runs right into the target.
        const double stub = source - 0.5;
        route.push_back(horizontal(centre, source, stub));
        route.push_back(vertical(stub, centre, s + 0.5, ChartSegment::Arrow::None));
        route.push_back(horizontal(s + 0.5, stub, target, ChartSegment::Arrow::Right));
    } else {
        const double stub = linkType == 4 ? source - 0.5 : source + 0.5;
        // Other detours run along the predecessor row's edge nearest the successor, 0.05 inside
        // it, then turn down or up to land.
        const double edge = down ? p + 0.95 : p + 0.05;
        route.push_back(horizontal(centre, source, stub));
        route.push_back(vertical(stub, centre, edge, ChartSegment::Arrow::None));
        route.push_back(horizontal(edge, stub, target));
        route.push_back(vertical(target, edge, landing, arrow));
    }
    return route;
}

} // namespace tess
