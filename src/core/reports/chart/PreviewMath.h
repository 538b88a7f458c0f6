#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace tess {

// The small rules of the print preview, kept apart from its window.
namespace PreviewMath {

inline constexpr int MinZoomPercent = 10;
inline constexpr int MaxZoomPercent = 200;

// A typed zoom: a number (a trailing "%" allowed) clamped to 10..200 %;
// none when it is no number.
std::optional<int> typedZoomPercent(const QString &text);

// A page typed into the page box: within 1..pageCount, else none.
std::optional<int> typedPage(const QString &text, int pageCount);

// A margin typed in millimetres as twips: max(mm, 2) * 56.7, whole twips;
// none when it is no number.
std::optional<int> marginTwips(const QString &millimetres);
// A margin in twips as the options panel shows it in millimetres ("#0").
QString marginMillimetres(int twips);

// The pages a print dialog's range covers: from..to swapped when reversed,
// the end no later than the last page; none when nothing is left.
std::optional<std::pair<int, int>> printRange(int from, int to, int pageCount);

// A length in twips in the named unit ("TWIP", "INCH", "CM", "MM", any
// case); 0 for any other name.
double convertTwips(double twips, const QString &unit);

// "21.00cm x 29.70cm".
QString paperSizeLabel(int widthTwips, int heightTwips);

// The zoom factor of "Fit Width", "Fit Height" and "Fit Page" for a view
// (and scroll bar sizes) in twips.
double fitWidth(int viewWidth, int scrollBarWidth, int leftMargin, int paperWidth);
double fitHeight(int viewHeight, int scrollBarHeight, int topMargin, int paperHeight);

} // namespace PreviewMath

} // namespace tess
