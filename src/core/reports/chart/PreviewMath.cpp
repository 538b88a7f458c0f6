/*
 * Parses and converts the values typed into a print preview, such as zoom, page number, margins
 * and print ranges, and computes twip conversions and fit-to-view zoom factors. Each parser
 * returns nothing for input it cannot use.
 */
#include "PreviewMath.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace tess::PreviewMath {

namespace {
constexpr double kTwipsPerMm = 56.7;

// The current locale is tried first and then the C format, so "150%" gives 150; infinities and NaN
// are rejected.
std::optional<double> number(QString text)
{
    text = text.trimmed();
    if (text.endsWith(QLatin1Char('%')))
        text.chop(1);
    bool ok = false;
    double v = QLocale().toDouble(text, &ok);
    if (!ok)
        v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}
} // namespace

std::optional<int> typedZoomPercent(const QString &text)
{
    const auto v = number(text);
    if (!v)
        return std::nullopt;
    // The value is clamped to ±1e6 before rounding so the conversion to int stays in range, then
    // clamped to the zoom limits.
    return std::clamp(int(std::lround(std::clamp(*v, -1e6, 1e6))), MinZoomPercent, MaxZoomPercent);
}

std::optional<int> typedPage(const QString &text, int pageCount)
{
    bool ok = false;
    const int page = text.trimmed().toInt(&ok);
    // With a page count of 0, every page is rejected.
    if (!ok || page < 1 || page > pageCount)
        return std::nullopt;
    return page;
}

std::optional<int> marginTwips(const QString &millimetres)
{
    const auto v = number(millimetres);
    if (!v)
        return std::nullopt;
    const double mm = std::clamp(*v, 2.0, 1000.0);
    // Truncates: 10 mm gives 567 twips, and marginMillimetres turns 567 back into "10".
    return int(mm * kTwipsPerMm);
}

QString marginMillimetres(int twips) { return QString::number(std::lround(twips / kTwipsPerMm)); }

std::optional<std::pair<int, int>> printRange(int from, int to, int pageCount)
{
    if (from > to)
        std::swap(from, to);
    from = std::max(from, 1);
    // For example, (5, 0) with 3 pages becomes (1, 3); with a page count below 1 there is no
    // range.
    to = std::min(to, pageCount);
    if (from > to)
        return std::nullopt;
    return std::make_pair(from, to);
}

double convertTwips(double twips, const QString &unit)
{
    const QString u = unit.toUpper();
    if (u == QLatin1String("TWIP"))
        return twips;
    if (u == QLatin1String("INCH"))
        return twips / 1440.0;
    if (u == QLatin1String("CM"))
        return twips / 567.0;
    if (u == QLatin1String("MM"))
        return twips / kTwipsPerMm;
    // Unit names are matched case-insensitively, and an unknown unit gives 0.
    return 0;
}

QString paperSizeLabel(int widthTwips, int heightTwips)
{
    // For example, 11906 x 16838 twips gives "21.00cm x 29.70cm".
    return QString::number(convertTwips(widthTwips, QStringLiteral("CM")), 'f', 2) + QStringLiteral("cm x ")
        + QString::number(convertTwips(heightTwips, QStringLiteral("CM")), 'f', 2) + QStringLiteral("cm");
}

double fitWidth(int viewWidth, int scrollBarWidth, int leftMargin, int paperWidth)
{
    // The view width less the scroll bar and both margins, divided by the paper width: (1000 - 20
    // - 80) / 1800 = 0.5. The result never falls below 0.01, and a paper width of zero or less
    // gives 1.0.
    return paperWidth > 0 ? std::max(0.01, double(viewWidth - scrollBarWidth - 2 * leftMargin) / paperWidth) : 1.0;
}

double fitHeight(int viewHeight, int scrollBarHeight, int topMargin, int paperHeight)
{
    return paperHeight > 0 ? std::max(0.01, double(viewHeight - scrollBarHeight - 2 * topMargin) / paperHeight) : 1.0;
}

} // namespace tess::PreviewMath
