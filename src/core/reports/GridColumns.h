#pragma once

#include <QVector>

namespace tess {

// One rule for the editable grid and the reports printed from it: a column
// narrower than 10 twips is hidden (key columns are set to width 0).
constexpr int HiddenColumnWidthTwips = 10;
inline bool isHiddenColumnWidth(int widthTwips) { return widthTwips < HiddenColumnWidthTwips; }

// The report slot that shows grid column `column`: its number less the
// hidden columns among 1..column (column 0, the key, never counts).
int columnNumberWithoutHidden(int column, const QVector<int> &widthsTwips);

} // namespace tess
