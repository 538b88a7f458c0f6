/*
 * Paints a sheet on paper in twips. The constructor fixes the row height and a font sized in
 * twips, layOut splits the grid into pages through ChartPageLayout, and paint hands each page's
 * rows and columns to paintChartBlock, the routine the screen view also uses. paint then adds the
 * header rulings and the legend. image renders one page into a picture at a zoom and dpi. paint
 * and image use the paper and layout from the last layOut.
 */
#include "ChartPageRenderer.h"

#include "ui/reports/chart/ChartPainter.h"
#include "core/reports/Twips.h"
#include "core/reports/WindowsColor.h"

#include <QPainter>

namespace tess {

ChartPageRenderer::ChartPageRenderer(std::shared_ptr<const ChartSheet> sheet, int rowHeightTwips, const QFont &font)
    : m_sheet(std::move(sheet)), m_rowHeight(std::max(rowHeightTwips, 1)), m_font(font)
{
    // The painter works in twips: the font's size goes with it.
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : 8.0;
    // One point is 20 twips, so an 8-point font gets a pixel size of 160 in the painter's twip
    // space. A font with no point size (pointSizeF not positive) counts as 8 points.
    m_font.setPixelSize(std::max(1, qRound(points * 20.0)));
}

void ChartPageRenderer::layOut(const PaperSetup &paper)
{
    m_paper = paper;
    if (!m_sheet) {
        m_layout = {};
        return;
    }
    QVector<int> widths;
    widths.reserve(m_sheet->columnCount());
    for (const ChartColumn &c : m_sheet->columns)
        widths.push_back(c.width);
    const int height = m_rowHeight;
    // Every page across starts with the rows' names; a legend takes a line
    // of its own under the rows.
    PaperSetup rows = paper;
    // With a legend, the bottom margin grows by two rows: half a row of gap, one row of text and
    // half a row to spare, matching where paint puts the line.
    if (!m_sheet->legend.isEmpty())
        rows.bottom += 2 * height;
    // Every grid row, header rows included, gets the same height.
    m_layout = ChartPageLayout(widths, m_sheet->gridRowCount(), [height](int) { return height; }, rows,
                               m_sheet->frozenColumns);
}

void ChartPageRenderer::paint(QPainter &painter, int page) const
{
    painter.fillRect(QRectF(0, 0, m_paper.width, m_paper.height), Qt::white);
    // The page is whitened before the range check, so a page out of range comes out blank.
    if (!m_sheet || page < 1 || page > pageCount())
        return;
    std::vector<ChartSpan> rows, columns;
    for (const auto &r : m_layout.rowsOf(page))
        rows.push_back({r.index, double(r.pos), double(r.size)});
    for (const auto &c : m_layout.columnsOf(page))
        columns.push_back({c.index, double(c.pos), double(c.size)});
    painter.save();
    // A column too wide for the paper is cut at its edge.
    painter.setClipRect(QRectF(0, 0, m_layout.clipRight(), m_paper.height), Qt::IntersectClip);
    // Scale 1.0, since the painter already works in twips and the drawing's twip sizes need no
    // conversion.
    paintChartBlock(painter, *m_sheet, rows, columns, m_font, 1.0);
    // The header's ruling: a strong line above row 0 and under row 1.
    if (!rows.empty() && !columns.empty()) {
        const double left = columns.front().pos;
        const double right = columns.back().pos + columns.back().size;
        // A 30-twip pen. Only pages whose rows include grid row 1 get the lower ruling.
        painter.setPen(QPen(Qt::black, 30));
        painter.drawLine(QPointF(left, rows.front().pos), QPointF(right, rows.front().pos));
        for (const ChartSpan &r : rows) {
            if (r.index == 1)
                painter.drawLine(QPointF(left, r.pos + r.size), QPointF(right, r.pos + r.size));
        }
    }
    if (!rows.empty() && !columns.empty() && !m_sheet->legend.isEmpty()) {
        const double left = columns.front().pos;
        // The legend sits half a row under the page's last row, indented 30 twips, as wide as the
        // clip edge less the left margin.
        const QRectF line(left + 30, rows.back().pos + rows.back().size + m_rowHeight / 2.0,
                          m_layout.clipRight() - left - m_paper.left, m_rowHeight);
        painter.setFont(m_font);
        painter.setPen(colorFromWindows(m_sheet->legendColor));
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_sheet->legend);
    }
    painter.restore();
}

QSize ChartPageRenderer::pixelSize(const PaperSetup &paper, double zoom, double dpi)
{
    return {std::max(1, qRound(paper.width * zoom * dpi / TwipsPerInch)),
            std::max(1, qRound(paper.height * zoom * dpi / TwipsPerInch))};
}

QImage ChartPageRenderer::image(int page, double zoom, double dpi) const
{
    // The picture is filled white first, so areas paint leaves alone stay white.
    QImage picture(pixelSize(m_paper, zoom, dpi), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing, false);
    // One factor turns twips into device pixels, the same factor pixelSize used; for example, zoom
    // 1.5 at 96 dpi gives 144 / TwipsPerInch pixels per twip.
    p.scale(zoom * dpi / TwipsPerInch, zoom * dpi / TwipsPerInch);
    paint(p, page);
    return picture;
}

} // namespace tess
