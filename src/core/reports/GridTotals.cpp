/*
 * Sums two quantity-times-rate products over the grid's rows, reading cells through the caller's
 * callback.
 */
#include "GridTotals.h"

#include "CellNumber.h"

namespace tess {

GridTotals computeGridTotals(int rows, const GridTotalColumns &c,
                             const std::function<QString(int row, int column)> &cellText)
{
    GridTotals totals;
    const bool estimate = c.estimate > 0 && c.estimateRate > 0;
    const bool actual = c.actual > 0 && c.actualRate > 0;
    // Row 0 is never summed. Example: a row with quantity "2" and rate "15.5" adds 31.
    for (int row = 1; row < rows; ++row) {
        // Cells of a pair that is switched off are never requested from the callback.
        if (estimate)
            totals.estimate += cellNumberOrZero(cellText(row, c.estimate)) * cellNumberOrZero(cellText(row, c.estimateRate));
        if (actual)
            totals.actual += cellNumberOrZero(cellText(row, c.actual)) * cellNumberOrZero(cellText(row, c.actualRate));
    }
    return totals;
}

} // namespace tess
