/*
 * Builds a printable two-column sheet of caption/value pairs and serves as the ReportData behind
 * its own document. The constructor fixes the value column width and breaks every value into
 * lines. It then flattens the lines into rows and lays out the document over those rows. The
 * document keeps a pointer to this object, so a copy would still read the original's rows.
 */
#include "RecordSheet.h"

#include "ReportLayout.h"

#include <algorithm>

namespace tess {

namespace {

// The default breaker ignores the width and splits only at CRLF, lone CR or LF.
QStringList lineBreaks(const QString &text, int)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.split(QLatin1Char('\n'));
}

} // namespace

RecordSheet::RecordSheet(const QString &title, const QVector<SheetPair> &pairs, int portraitWidth,
                         const LineBreaker &breaker)
{
    // Example: a portrait width of 11000 gives 11000−1500−20−2600−50 = 6830 twips. Narrow pages
    // are floored at MinValueWidth (1500).
    m_valueWidth = std::max(MinValueWidth, portraitWidth - ReportLayout::RightReserve - ReportLayout::FirstLeft
                                               - CaptionWidth - ReportLayout::ColumnGap);
    for (const SheetPair &pair : pairs) {
        QStringList lines = breaker ? breaker(pair.value, m_valueWidth) : lineBreaks(pair.value, m_valueWidth);
        // Trailing blank lines are dropped but the first line is kept. An empty list gets one
        // empty line, so every pair prints at least one row.
        while (lines.size() > 1 && lines.last().trimmed().isEmpty())
            lines.removeLast();
        if (lines.isEmpty())
            lines << QString();
        m_rows.append({pair.caption, lines.first()});
        for (int i = 1; i < lines.size(); ++i)
            m_rows.append({QString(), lines.at(i)});
    }

    // The request's two columns read field 0 (the caption) and field 1 (the value) of this sheet's
    // rows through value().
    ReportRequest request;
    request.title = title;
    request.widthRule = ReportWidthRule::EditorReport;
    ReportColumn caption;
    caption.field = 0;
    caption.widthTwips = CaptionWidth;
    ReportColumn value;
    value.field = 1;
    value.widthTwips = m_valueWidth;
    request.columns = {caption, value};
    // Both columns fit the portrait width by construction; a page narrower
    // than the caption column turns landscape like any report.
    m_document = buildReportDocument(request, *this, portraitWidth, portraitWidth);
}

QVariant RecordSheet::value(int row, int field) const
{
    // A row outside the sheet gives an invalid variant. Any field other than 0 returns the value
    // text.
    if (row < 0 || row >= m_rows.size())
        return {};
    return field == 0 ? m_rows.at(row).caption : m_rows.at(row).value;
}

} // namespace tess
