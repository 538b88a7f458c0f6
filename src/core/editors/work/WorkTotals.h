#pragma once

#include "WorkRow.h"

#include <QString>

namespace tess {

// What the detail dialog hands back to the summary line: the total hours
// or quantity, and the rate or price weighted by quantity.
struct WorkTotals {
    double quantity = 0; // sum of quantities
    double cost = 0;     // sum of quantity x rate

    static WorkTotals of(const WorkRows &rows);
    // The weighted average rounded to 2 decimals (halves to the even digit),
    // or `previous` when the total quantity is 0.
    double averageRate(double previous) const;
};

// Halves to the even digit, as the summary lines have always shown it.
double roundHalfEven(double value, int decimals);

} // namespace tess
