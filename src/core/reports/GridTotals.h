#pragma once

#include <QString>

#include <functional>

namespace tess {

// Columns whose products the editable grid sums under itself: estimate
// quantity × estimate rate and actual quantity × actual rate. 0 = none.
struct GridTotalColumns {
    int estimate = 0;
    int estimateRate = 0;
    int actual = 0;
    int actualRate = 0;
};

struct GridTotals {
    double estimate = 0;
    double actual = 0;
};

// Sums over data rows 1..rows-1; a pair counts only when both of its column
// numbers are above 0, and a cell that is no number counts as 0 (so the
// blank entry row adds nothing).
GridTotals computeGridTotals(int rows, const GridTotalColumns &columns,
                             const std::function<QString(int row, int column)> &cellText);

} // namespace tess
