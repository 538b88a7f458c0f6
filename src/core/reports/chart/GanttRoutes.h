#pragma once

#include "ChartSheet.h"

#include <vector>

namespace tess {

// The lines of one dependency arrow between two bars of a Gantt chart.
// Rows are data-row indices; bars in day units. Link types: 1 finish to
// start, 2 start to start, 3 finish to finish, 4 start to finish; other
// types draw nothing. The arrow leaves the predecessor's row at its centre
// and ends on the successor's row, pointing down when the successor lies
// below, up when above; where the direct way would run backwards it goes
// round the predecessor row's edge.
std::vector<ChartSegment> ganttArrowRoute(int linkType, int predecessorRow, const ChartBar &predecessor,
                                          int successorRow, const ChartBar &successor);

} // namespace tess
