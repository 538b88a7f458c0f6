#pragma once

#include <QString>

#include <optional>

namespace tess {

// Grid cells and report fields hold free text; numbers are read from it only
// where they are summed, spun or coloured, and a text that is no number
// counts as 0 there.
std::optional<double> cellNumber(const QString &text);
double cellNumberOrZero(const QString &text);

// "#0.00": the totals boxes of the editable grid ("1234.50", "-3.00").
QString formatTotal(double value);
// "#'##0.00": report totals, thousands grouped with an apostrophe ("1'234.50").
QString formatThousands(double value);

} // namespace tess
