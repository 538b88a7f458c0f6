/*
 * Lays out and paints a report document on a printer in twips (1440 per inch). Fonts are built
 * once in the constructor with pixel sizes in twips. metrics() turns the printable page size into
 * band heights. pages() hands those heights to paginateReport to split the rows into pages.
 * render() scales the painter to twips and paints the chosen page range. Each page gets the report
 * header (first page only), the page header, its rows, the report footer (last page only) and a
 * footer rule, with each paint step returning or advancing the running top.
 */
#include "ReportRenderer.h"

#include "core/app/AppState.h"
#include "core/reports/ReportLayout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

#include <cmath>

namespace tess {

namespace {

// Width in twips of every rule, so 15 is three quarters of a point; the Line5 rule uses half of
// it.
constexpr int PenWidth = 15;
// Added to each text and caption font height to give the band a line takes.
constexpr int TextPadding = 40;

// Builds a font whose pixel size is its size in twips, with the given weight and slant.
QFont twipFont(const QString &family, double points, bool bold, bool italic)
{
    QFont font(family);
    // Painting happens in twips, so a font's pixel size is its size in
    // twips (20 per point).
    font.setPixelSize(qMax(20, int(std::lround(points * 20))));
    font.setBold(bold);
    font.setItalic(italic);
    // No ligatures: the printed words stay searchable and copyable in a PDF.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// Band heights are whole twips, so a fractional font height is rounded up rather than cut.
int heightOf(const QFont &font)
{
    return int(std::ceil(QFontMetricsF(font).height()));
}

} // namespace

// Starts from the defaults (Arial, 8 points) and replaces the family only when a name is set and
// the size only when sizeApplies() says so; italic is always copied.
ReportFonts ReportFonts::fromProgramSettings()
{
    ReportFonts fonts;
    const FontSettings &settings = AppState::instance().fonts;
    if (!settings.name.isEmpty())
        fonts.family = settings.name;
    if (settings.sizeApplies())
        fonts.pointSize = settings.effectiveSize();
    fonts.italic = settings.italic;
    return fonts;
}

// Every field is in twips. The band heights feed pagination, and the paint methods lay each band
// out in the same steps.
struct ReportRenderer::Metrics {
    int pageWidth = 0;
    int pageHeight = 0;
    int lineLength = 0;
    int textHeight = 0;
    int captionHeight = 0;
    int reportHeaderHeight = 0;
    int pageHeaderHeight = 0;
    int rowHeight = 0;
    int pageFooterHeight = 0;
    int reportFooterHeight = 0;
};

// The font is captured by value, so the returned function keeps working after the fonts object is
// gone.
std::function<QStringList(const QString &, int)> ReportRenderer::lineBreaker(const ReportFonts &fonts)
{
    const QFont font = twipFont(fonts.family, fonts.pointSize, false, fonts.italic);
    return [font](const QString &text, int widthTwips) {
        const QFontMetricsF metrics(font);
        // Room for the padding paintText leaves at the edges.
        const double room = qMax(200.0, double(widthTwips) - 20);
        QString all = text;
        // CRLF goes first, so a CRLF pair becomes one break, not two.
        all.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        all.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        QStringList lines;
        // Every paragraph yields at least one line, so an empty paragraph keeps its blank line.
        for (const QString &paragraph : all.split(QLatin1Char('\n'))) {
            QString line;
            // Words are split on single spaces, so a run of spaces yields empty words that are
            // kept as extra spaces.
            for (const QString &word : paragraph.split(QLatin1Char(' '))) {
                const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
                if (metrics.horizontalAdvance(candidate) <= room) {
                    line = candidate;
                    continue;
                }
                if (!line.isEmpty())
                    lines << line;
                line = word;
                // A word wider than the column is cut where it must be.
                while (metrics.horizontalAdvance(line) > room && line.size() > 1) {
                    int fit = 1;
                    // Finds the longest prefix that fits, at least one character; the rest loops
                    // until it fits and then starts the next line, so the following word may join
                    // it.
                    while (fit < line.size() && metrics.horizontalAdvance(line.left(fit + 1)) <= room)
                        ++fit;
                    lines << line.left(fit);
                    line = line.mid(fit);
                }
            }
            lines << line;
        }
        return lines;
    };
}

// For an 8-point choice the title is 1.6 × 8 = 12.8, raised to 14; the subtitle is 1.2 × 8 = 9.6,
// raised to 10. Captions are bold and never italic.
ReportRenderer::ReportRenderer(const ReportDocument &document, ReportFonts fonts)
    : m_doc(document)
    , m_textFont(twipFont(fonts.family, fonts.pointSize, false, fonts.italic))
    , m_captionFont(twipFont(fonts.family, fonts.pointSize, true, false))
    , m_titleFont(twipFont(fonts.family, qMax(14.0, fonts.pointSize * 1.6), true, false))
    , m_subtitleFont(twipFont(fonts.family, qMax(10.0, fonts.pointSize * 1.2), true, false))
{
}

ReportRenderer::Metrics ReportRenderer::metrics(const QSizeF &pageTwips) const
{
    Metrics m;
    m.pageWidth = int(pageTwips.width());
    m.pageHeight = int(pageTwips.height());
    // RightReserve is kept free at the right edge, and a page narrower than it gives rules of
    // length 0.
    m.lineLength = qMax(0, m.pageWidth - ReportLayout::RightReserve);
    m.textHeight = heightOf(m_textFont) + TextPadding;
    m.captionHeight = heightOf(m_captionFont) + TextPadding;
    // The number of caption and text lines one record takes in the layout; every band height below
    // scales with it.
    const int lines = m_doc.layout.lineCount();

    m.reportHeaderHeight = heightOf(m_titleFont) + 60;
    if (!m_doc.subtitle.isEmpty())
        m.reportHeaderHeight += heightOf(m_subtitleFont) + 40;
    m.reportHeaderHeight += 120;

    // "Page n" line, Line2, the caption lines, Line1 and Line6.
    m.pageHeaderHeight = m.captionHeight + 60 + lines * (m.captionHeight + ReportLayout::LineGap) + 40 + 20 + 60;
    // Records of several lines get 40 extra twips to hold the Line5 rule that paintRow draws 20
    // twips above the next record.
    m.rowHeight = lines * (m.textHeight + ReportLayout::LineGap) + (lines > 1 ? 40 : 0);
    m.pageFooterHeight = 160;
    // A document without a footer reserves no height for one.
    if (m_doc.hasFooter()) {
        m.reportFooterHeight = 100;
        if (m_doc.showTotalCaption || !m_doc.columnTotals.isEmpty())
            m.reportFooterHeight += lines * (m.textHeight + ReportLayout::LineGap);
        if (m_doc.hasCostTotals())
            m.reportFooterHeight += m.textHeight + ReportLayout::LineGap;
    }
    return m;
}

QVector<ReportPage> ReportRenderer::pages(const QSizeF &pageTwips) const
{
    const Metrics m = metrics(pageTwips);
    ReportPageMetrics pm;
    // The space left for the report header, the rows and the report footer on each page.
    pm.bodyHeight = m.pageHeight - m.pageHeaderHeight - m.pageFooterHeight;
    pm.reportHeaderHeight = m.reportHeaderHeight;
    pm.rowHeight = m.rowHeight;
    pm.reportFooterHeight = m.reportFooterHeight;
    // paginateReport decides from the row count and these heights which rows each page holds and
    // which pages carry the report header and footer.
    return paginateReport(m_doc.rowCount(), pm);
}

bool ReportRenderer::render(QPrinter *printer, QString *error) const
{
    QPainter painter;
    // painter.begin fails, for example, when a PDF file cannot be created; a PDF target with a
    // file name gets the file message, and every other failure gets the printer message.
    if (!printer || !painter.begin(printer)) {
        if (error) {
            *error = printer && printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()
                         ? QStringLiteral("The file \"%1\" could not be written.").arg(printer->outputFileName())
                         : QStringLiteral("The printer could not be started. Is a printer installed?");
        }
        return false;
    }
    // Scaling by dpi/1440 lets the rest of the code paint in twips: at 600 dpi the scale is about
    // 0.417, so 1440 twips span 600 device pixels.
    const double scale = printer->resolution() / 1440.0;
    painter.scale(scale, scale);
    const QRectF paint = printer->pageLayout().paintRectPixels(printer->resolution());
    // The printable area converted back to twips, so metrics and pagination fit the real printable
    // area.
    const QSizeF pageTwips(paint.width() / scale, paint.height() / scale);

    const Metrics m = metrics(pageTwips);
    const QVector<ReportPage> all = pages(pageTwips);
    int first = 1;
    int last = all.size();
    // A chosen range is clamped to the pages that exist: with 5 pages and a range of 2 to 9, pages
    // 2 to 5 print; a "to" of 0 means the last page.
    if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
        first = qMax(1, printer->fromPage());
        last = qMin(last, printer->toPage() > 0 ? printer->toPage() : last);
    }
    bool firstPrinted = true;
    // newPage is called between pages only, so no blank page comes before the first one printed.
    for (int number = first; number <= last; ++number) {
        if (!firstPrinted)
            printer->newPage();
        firstPrinted = false;
        // The page's own number is printed, not its place in the range.
        paintPage(painter, m, all.at(number - 1), number);
    }
    painter.end();
    return true;
}

void ReportRenderer::paintText(QPainter &painter, const QFont &font, const QRectF &rect, Qt::Alignment alignment,
                               const QString &text) const
{
    // Skipping empty text or a zero-width rectangle avoids changing the painter's font for
    // nothing.
    if (text.isEmpty() || rect.width() <= 0)
        return;
    painter.setFont(font);
    // Text that does not fit is cut with an ellipsis and never wraps, so each line keeps to its
    // band.
    const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width());
    painter.drawText(rect, int(alignment | Qt::AlignVCenter | Qt::TextSingleLine), shown);
}

void ReportRenderer::paintPage(QPainter &painter, const Metrics &m, const ReportPage &page, int pageNumber) const
{
    // Every rule except Line5 is drawn with this black pen.
    painter.setPen(QPen(Qt::black, PenWidth));
    int top = 0;
    if (page.reportHeader)
        top = paintReportHeader(painter, m);
    // The page header starts below the report header on a page that has one, else at the top.
    top = paintPageHeader(painter, m, top, pageNumber);
    for (int i = 0; i < page.rowCount; ++i) {
        paintRow(painter, m, page.firstRow + i, top);
        // Rows are stacked at a fixed pitch, the same rowHeight pagination assumed.
        top += m.rowHeight;
    }
    if (page.reportFooter)
        paintReportFooter(painter, m, top);
    // Page footer: Line4.
    const int footerLine = m.pageHeight - m.pageFooterHeight / 2;
    painter.drawLine(0, footerLine, m.lineLength, footerLine);
}

int ReportRenderer::paintReportHeader(QPainter &painter, const Metrics &m) const
{
    int top = 0;
    const int titleHeight = heightOf(m_titleFont) + 60;
    // Title and subtitle are centred over the rule length, not over the full page width.
    paintText(painter, m_titleFont, QRectF(0, top, m.lineLength, titleHeight), Qt::AlignHCenter, m_doc.title);
    top += titleHeight;
    if (!m_doc.subtitle.isEmpty()) {
        const int subtitleHeight = heightOf(m_subtitleFont) + 40;
        paintText(painter, m_subtitleFont, QRectF(0, top, m.lineLength, subtitleHeight), Qt::AlignHCenter,
                  m_doc.subtitle);
        top += subtitleHeight;
    }
    // The result includes the 120-twip gap, so the returned top is the reportHeaderHeight that
    // metrics() reserved.
    return top + 120;
}

int ReportRenderer::paintPageHeader(QPainter &painter, const Metrics &m, int top, int pageNumber) const
{
    // "Page" and the page number, right above Line2.
    const QString page = QStringLiteral("Page %1").arg(pageNumber);
    // The page number is right-aligned in a caption-height band at the top of the page header.
    paintText(painter, m_captionFont, QRectF(0, top, m.lineLength, m.captionHeight), Qt::AlignRight, page);
    top += m.captionHeight + 20;
    painter.drawLine(0, top, m.lineLength, top); // Line2
    top += 40;
    for (const ReportSlot &slot : m_doc.layout.placed()) {
        // slot.line selects which caption line of a multi-line layout the caption goes on.
        const int y = top + slot.line * (m.captionHeight + ReportLayout::LineGap);
        paintText(painter, m_captionFont, QRectF(slot.left, y, slot.width, m.captionHeight), Qt::AlignHCenter,
                  slot.caption);
    }
    // Moves past all caption lines, even when some hold no caption, so every page header has the
    // same depth.
    top += m_doc.layout.lineCount() * (m.captionHeight + ReportLayout::LineGap) + 20;
    painter.drawLine(0, top, m.lineLength, top); // Line1
    top += 20;
    painter.drawLine(0, top, m.lineLength, top); // Line6
    return top + 60;
}

void ReportRenderer::paintRow(QPainter &painter, const Metrics &m, int row, int top) const
{
    for (const ReportSlot &slot : m_doc.layout.placed()) {
        // Each slot is painted on its own line of the record at the same pitch as its caption in
        // the page header.
        const int y = top + slot.line * (m.textHeight + ReportLayout::LineGap);
        paintText(painter, m_textFont, QRectF(slot.left, y, slot.width, m.textHeight), slot.alignment,
                  m_doc.cellText(row, slot));
    }
    if (m_doc.layout.lineCount() > 1) {
        // Line5: records of several lines are told apart by a rule.
        const int y = top + m.rowHeight - 20;
        // PenWidth / 2 is integer division, so the grey rule is 7 twips wide.
        QPen thin(Qt::gray, PenWidth / 2);
        // save/restore returns the black pen for the rules painted later on the page.
        painter.save();
        painter.setPen(thin);
        painter.drawLine(0, y, m.lineLength, y);
        painter.restore();
    }
}

void ReportRenderer::paintReportFooter(QPainter &painter, const Metrics &m, int top) const
{
    top += 40;
    painter.drawLine(0, top, m.lineLength, top); // Line3
    top += 60;
    const int lines = m_doc.layout.lineCount();
    if (m_doc.showTotalCaption || !m_doc.columnTotals.isEmpty()) {
        // The caption is left-aligned at the first column's left edge in a 1400-twip box.
        if (m_doc.showTotalCaption)
            paintText(painter, m_captionFont, QRectF(ReportLayout::FirstLeft, top, 1400, m.textHeight), Qt::AlignLeft,
                      QStringLiteral("Total:"));
        for (int i = 0; i < m_doc.columnTotals.size(); ++i) {
            // Each total names a layout slot and is printed right-aligned on that slot's line and
            // in its column.
            const ReportSlot *slot = m_doc.layout.slot(m_doc.columnTotals.at(i).slot);
            const int y = top + slot->line * (m.textHeight + ReportLayout::LineGap);
            // A total without a matching text gets an empty string from value(), which paintText
            // skips.
            paintText(painter, m_textFont, QRectF(slot->left, y, slot->width, m.textHeight), Qt::AlignRight,
                      m_doc.columnTotalTexts.value(i));
        }
        // The whole record depth is passed, so the cost line falls below all total lines.
        top += lines * (m.textHeight + ReportLayout::LineGap);
    }
    // The cost line is one text line high, the single line metrics() added for it.
    if (m_doc.hasCostTotals()) {
        paintText(painter, m_captionFont, QRectF(ReportLayout::FirstLeft, top, 1400, m.textHeight), Qt::AlignLeft,
                  QStringLiteral("Total cost:"));
        const ReportCostTotals &cost = m_doc.costTotals;
        // Each cost figure prints only when it is present and its slot exists in the layout.
        if (const ReportSlot *slot = cost.hasFirst() ? m_doc.layout.slot(cost.firstSlot) : nullptr)
            paintText(painter, m_textFont, QRectF(slot->left, top, slot->width, m.textHeight), Qt::AlignRight,
                      cost.firstText);
        if (const ReportSlot *slot = cost.hasSecond() ? m_doc.layout.slot(cost.secondSlot) : nullptr)
            paintText(painter, m_textFont, QRectF(slot->left, top, slot->width, m.textHeight), Qt::AlignRight,
                      cost.secondText);
    }
}

} // namespace tess
