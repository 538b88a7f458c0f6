/*
 * Paints one rectangular block of a Gantt chart sheet, given as spans of sheet rows and columns
 * with their painter positions and sizes. It fills the background (white, grey header rows and
 * frozen columns, tinted day columns) and draws the grid, leaving out lines inside merged cells.
 * It then paints bars, milestones and arrows, clipped to the day columns of the data rows, and
 * last the cell texts, drawing a merged caption once over all the cells it covers in the block.
 * BlockGeometry maps day units and data-row numbers to painter coordinates. perTwip converts twip
 * sizes such as line widths and text insets to painter units.
 */
#include "ChartPainter.h"

#include "core/reports/WindowsColor.h"

#include <QPainter>

#include <cmath>
#include <optional>

namespace tess {

namespace {

// The day (0 = the period's first) a day column shows.
int dayOfColumn(const ChartSheet &sheet, int column)
{
    // The std::max guard keeps a zero columnsPerDay from dividing by zero; with firstDayColumn 3
    // and one column a day, column 10 is day 7.
    return (column - sheet.firstDayColumn) / std::max(1, sheet.columnsPerDay());
}

// Day units and data rows of a block to the painter's coordinates. Gantt
// day columns are all as wide, so the mapping is a straight line.
struct BlockGeometry {
    int firstDay = 0, lastDay = -1;    // visible days
    double dayLeft = 0, dayWidth = 0;  // x of firstDay, width of a day
    int firstRow = 0, lastRow = -1;    // visible data rows
    double rowTop = 0, rowHeight = 0;  // y of firstRow
    // For example, with firstDay 5, dayLeft 200 and dayWidth 30, day position 7.5 maps to 200 +
    // 2.5 × 30 = 275.
    double xOf(double x) const { return dayLeft + (x - firstDay) * dayWidth; }
    double yOf(double y) const { return rowTop + (y - firstRow) * rowHeight; }
    double leftEdge() const { return firstDay; }
    // The right edge is the end of the last visible day, one unit past its start.
    double rightEdge() const { return lastDay + 1; }
};

// A diamond standing on its point at `centre`.
void paintMilestone(QPainter &p, const QPointF &centre, double half, const QColor &color)
{
    // half is half the diagonal; the points go top, right, bottom, left.
    const QPointF points[] = {centre + QPointF(0, -half), centre + QPointF(half, 0), centre + QPointF(0, half),
                              centre + QPointF(-half, 0)};
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(points, 4);
    p.restore();
}

void paintBars(QPainter &p, const ChartSheet &sheet, const BlockGeometry &g)
{
    for (int row = g.firstRow; row <= g.lastRow; ++row) {
        const ChartBar *bar = sheet.bar(row);
        // Bars that end before the first visible day or start after the last one are skipped; so
        // are rows without a bar.
        if (!bar || bar->to < g.leftEdge() || bar->from > g.rightEdge())
            continue;
        const double top = g.yOf(row);
        if (bar->milestone) {
            // A milestone is placed at its start day, centred in the row, with a half-diagonal of
            // 0.35 row height.
            paintMilestone(p, QPointF(g.xOf(bar->from), top + g.rowHeight / 2), g.rowHeight * 0.35,
                           colorFromWindows(bar->color));
            continue;
        }
        // The bar is cut to the visible days and fills the middle half of the row's height.
        const double from = std::max(bar->from, g.leftEdge());
        const double to = std::min(bar->to, g.rightEdge());
        p.fillRect(QRectF(g.xOf(from), top + g.rowHeight / 4, g.xOf(to) - g.xOf(from), g.rowHeight / 2),
                   colorFromWindows(bar->color));
        if (bar->percent > 0) {
            // Progress is capped at 100%: a bar from day 10 to 20 at 30% is done up to day 13,
            // drawn as a strip from 0.4 to 0.6 of the row height.
            const double done = bar->from + (bar->to - bar->from) * std::min(bar->percent, 100) / 100.0;
            const double end = std::min(done, g.rightEdge());
            // Progress that ends before the visible start draws nothing.
            if (end > from)
                p.fillRect(QRectF(g.xOf(from), top + g.rowHeight * 0.4, g.xOf(end) - g.xOf(from), g.rowHeight * 0.2),
                           colorFromWindows(bar->percentColor));
        }
    }
}

// The arrows crossing a block, each line drawn once over all its cells.
void paintArrows(QPainter &p, const ChartSheet &sheet, const BlockGeometry &g, double perTwip)
{
    // Straight parts as filled rectangles (much cheaper than wide pens),
    // the arrowheads' strokes as lines.
    const double half = 15 * perTwip;
    // Straight parts of all arrows, filled in one pass after both loops.
    QVector<QRectF> bars;
    QVector<QLineF> lines;
    // Two 50-twip strokes meeting at (x, y); dir 1 brings them from above (pointing down), -1 from
    // below (pointing up).
    const auto headDown = [&](double x, double y, double dir) {
        lines << QLineF(QPointF(x - 50 * perTwip, y - dir * 50 * perTwip), QPointF(x, y))
              << QLineF(QPointF(x + 50 * perTwip, y - dir * 50 * perTwip), QPointF(x, y));
    };
    // Row bounds in row units; a vertical part's ends are clamped to them.
    const double top = g.firstRow, bottom = g.lastRow + 1;
    for (int row = g.firstRow; row <= g.lastRow; ++row) {
        // A horizontal part lies at row position s.at and runs between days from and to, in either
        // order.
        for (int index : sheet.horizontalsOn(row)) {
            const ChartSegment &s = sheet.segments()[std::size_t(index)];
            const double lo = std::min(s.from, s.to), hi = std::max(s.from, s.to);
            if (hi < g.leftEdge() || lo > g.rightEdge())
                continue;
            const double y = g.yOf(s.at);
            const double x1 = g.xOf(std::max(lo, g.leftEdge())), x2 = g.xOf(std::min(hi, g.rightEdge()));
            // The rectangle extends half a width past each end, so it overlaps the vertical parts
            // it meets at corners.
            bars << QRectF(x1 - half, y - half, x2 - x1 + 2 * half, 2 * half);
            // The head is drawn only when the arrow's end day is visible; its tip is 10 twips past
            // the end, its strokes start 60 twips back and 40 above and below.
            if (s.arrow == ChartSegment::Arrow::Right && s.to >= g.leftEdge() && s.to <= g.rightEdge()) {
                const QPointF end(g.xOf(s.to) + 10 * perTwip, y);
                lines << QLineF(QPointF(g.xOf(s.to) - 60 * perTwip, y - 40 * perTwip), end)
                      << QLineF(QPointF(g.xOf(s.to) - 60 * perTwip, y + 40 * perTwip), end);
            }
        }
    }
    for (int day = g.firstDay; day <= g.lastDay; ++day) {
        // A vertical part lies at day position s.at and runs between rows from and to.
        for (int index : sheet.verticalsIn(day)) {
            const ChartSegment &s = sheet.segments()[std::size_t(index)];
            const double lo = std::min(s.from, s.to), hi = std::max(s.from, s.to);
            if (hi < top || lo > bottom)
                continue;
            const double x = g.xOf(s.at);
            const double y1 = g.yOf(std::max(lo, top)), y2 = g.yOf(std::min(hi, bottom));
            bars << QRectF(x - half, y1 - half, 2 * half, y2 - y1 + 2 * half);
            // A head is drawn only when the end it points to lies inside the block.
            if (s.arrow == ChartSegment::Arrow::Down && hi <= bottom)
                headDown(x, g.yOf(hi), 1);
            else if (s.arrow == ChartSegment::Arrow::Up && lo >= top)
                headDown(x, g.yOf(lo), -1);
        }
    }
    for (const QRectF &r : std::as_const(bars))
        p.fillRect(r, Qt::black);
    if (lines.isEmpty())
        return;
    // Head strokes are 30 twips wide, as wide as the straight parts.
    p.setPen(QPen(Qt::black, 30 * perTwip));
    p.drawLines(lines);
}

// The visible days and data rows of a block; none when it shows no day
// cell of a data row.
std::optional<BlockGeometry> blockGeometry(const ChartSheet &sheet, const std::vector<ChartSpan> &dataRows,
                                           const std::vector<ChartSpan> &columns)
{
    // Charts with more than one column per day get no geometry, so no bars or arrows are painted.
    if (dataRows.empty() || sheet.columnsPerDay() != 1)
        return std::nullopt;
    BlockGeometry g;
    const ChartSpan *first = nullptr;
    for (const ChartSpan &c : columns) {
        // Only day columns count; the first one found fixes the left edge and width, and the last
        // one fixes the last day.
        if (!sheet.columns[c.index].isDay())
            continue;
        const int day = dayOfColumn(sheet, c.index);
        if (!first) {
            first = &c;
            g.firstDay = day;
        }
        g.lastDay = day;
    }
    if (!first)
        return std::nullopt;
    g.dayLeft = first->pos;
    g.dayWidth = first->size;
    // Sheet rows include the header rows, and data-row numbers start after them.
    g.firstRow = dataRows.front().index - ChartSheet::HeaderRows;
    g.lastRow = dataRows.back().index - ChartSheet::HeaderRows;
    g.rowTop = dataRows.front().pos;
    // The first data row's height is used for every row, so all data rows are taken to be as tall.
    g.rowHeight = dataRows.front().size;
    return g;
}

// Sets font and pen only when they change: a block paints thousands of cells.
class TextPen
{
public:
    // The bold font is a copy of the given font with bold set.
    TextPen(QPainter &p, const QFont &font) : m_p(p), m_normal(font), m_bold(font) { m_bold.setBold(true); }
    void draw(const ChartCell &cell, const QRectF &rect, double perTwip)
    {
        // An empty cell leaves font and pen untouched.
        if (cell.text.isEmpty())
            return;
        // m_state starts at -1, which matches neither bold state, so the first drawn cell always
        // sets a font.
        if (m_state != int(cell.bold)) {
            m_p.setFont(cell.bold ? m_bold : m_normal);
            m_state = int(cell.bold);
        }
        if (m_color != cell.fore) {
            m_p.setPen(colorFromWindows(cell.fore));
            m_color = cell.fore;
        }
        // Text is inset 30 twips on the left and 15 on the right and cut at the cell's edge on one
        // line.
        m_p.drawText(rect.adjusted(30 * perTwip, 0, -15 * perTwip, 0),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, cell.text);
    }

private:
    QPainter &m_p;
    QFont m_normal;
    QFont m_bold;
    int m_state = -1;
    int m_color = -2;
};

} // namespace

void paintChartBlock(QPainter &p, const ChartSheet &sheet, const std::vector<ChartSpan> &rows,
                     const std::vector<ChartSpan> &columns, const QFont &font, double perTwip)
{
    // An empty row or column list paints nothing; every step below reads front() and back() of
    // both.
    if (rows.empty() || columns.empty())
        return;
    const QColor fixed(0xf0, 0xf0, 0xf0);
    // The block's full width, from the left edge of its first column to the right edge of its
    // last.
    const double left = columns.front().pos, right = columns.back().pos + columns.back().size;
    p.fillRect(QRectF(left, rows.front().pos, right - left, rows.back().pos + rows.back().size - rows.front().pos),
               Qt::white);
    // Backgrounds: the header rows and the frozen columns grey, tinted day
    // columns (weekends, today) in one stroke each.
    std::vector<ChartSpan> dataRows;
    for (const ChartSpan &r : rows) {
        if (sheet.isDataRow(r.index))
            dataRows.push_back(r);
        else
            p.fillRect(QRectF(left, r.pos, right - left, r.size), fixed);
    }
    if (!dataRows.empty()) {
        const double top = dataRows.front().pos, bottom = dataRows.back().pos + dataRows.back().size;
        for (const ChartSpan &c : columns) {
            const ChartColumn &column = sheet.columns[c.index];
            // Frozen columns stay grey in data rows; other columns get their tint only when they
            // have one.
            if (c.index < sheet.frozenColumns)
                p.fillRect(QRectF(c.pos, top, c.size, bottom - top), fixed);
            else if (column.back != ChartColor::None)
                p.fillRect(QRectF(c.pos, top, c.size, bottom - top), colorFromWindows(column.back));
        }
    }
    // Grid lines on the right and bottom of each cell, except inside merged
    // cells; over the day cells of data rows (which never merge) one line
    // per column and per row.
    QVector<QLineF> lines;
    // The horizontal span of all day columns in the block; -1 means none, and then data rows get
    // per-cell lines like other rows.
    double dayLeft = -1, dayRight = -1;
    for (const ChartSpan &c : columns) {
        if (!sheet.columns[c.index].isDay())
            continue;
        dayLeft = dayLeft < 0 ? c.pos : std::min(dayLeft, c.pos);
        dayRight = std::max(dayRight, c.pos + c.size);
    }
    for (const ChartSpan &r : rows) {
        const bool data = sheet.isDataRow(r.index);
        const double y2 = r.pos + r.size;
        if (data && dayLeft >= 0)
            lines.append(QLineF(dayLeft, y2, dayRight, y2));
        for (const ChartSpan &c : columns) {
            if (data && sheet.columns[c.index].isDay())
                continue;
            const double x2 = c.pos + c.size;
            // A right line is left out when the next column's cell continues this one (a merged
            // cell); the bottom line likewise when the cell below continues it.
            if (!sheet.continuesLeft(r.index, c.index + 1))
                lines.append(QLineF(x2, r.pos, x2, y2));
            if (!sheet.continuesAbove(r.index + 1, c.index))
                lines.append(QLineF(c.pos, y2, x2, y2));
        }
    }
    if (!dataRows.empty()) {
        const double top = dataRows.front().pos, bottom = dataRows.back().pos + dataRows.back().size;
        for (const ChartSpan &c : columns) {
            if (sheet.columns[c.index].isDay())
                lines.append(QLineF(c.pos + c.size, top, c.pos + c.size, bottom));
        }
    }
    // Width 0 gives a cosmetic pen, one device pixel wide at any scale.
    p.setPen(QPen(colorFromWindows(sheet.gridColor), 0));
    p.drawLines(lines);
    // Bars and arrows.
    if (const auto geometry = blockGeometry(sheet, dataRows, columns)) {
        // A milestone on the first day stays off the names beside it.
        p.save();
        // The clip is intersected with any clip already set, and save/restore removes it before
        // the texts.
        p.setClipRect(QRectF(dayLeft, dataRows.front().pos, dayRight - dayLeft,
                             dataRows.back().pos + dataRows.back().size - dataRows.front().pos),
                      Qt::IntersectClip);
        paintBars(p, sheet, *geometry);
        paintArrows(p, sheet, *geometry, perTwip);
        p.restore();
    }
    // Texts are drawn after bars and arrows, so they paint over them.
    TextPen text(p, font);
    // Texts, a merged caption once over all its cells in the block.
    for (std::size_t ri = 0; ri < rows.size(); ++ri) {
        const ChartSpan &r = rows[ri];
        for (std::size_t ci = 0; ci < columns.size(); ++ci) {
            const ChartSpan &c = columns[ci];
            // A cell continuing from above or the left is skipped only when that neighbour is in
            // this block; a block starting inside a merge paints the caption in its first cell.
            const bool aboveInBlock = ri > 0 && rows[ri - 1].index == r.index - 1;
            if (aboveInBlock && sheet.continuesAbove(r.index, c.index))
                continue;
            if (ci > 0 && columns[ci - 1].index == c.index - 1 && sheet.continuesLeft(r.index, c.index))
                continue;
            QRectF rect(c.pos, r.pos, c.size, r.size);
            // Header captions spread right over continued columns; captions in every row spread
            // down over continued rows.
            if (r.index < ChartSheet::HeaderRows) {
                for (std::size_t next = ci + 1; next < columns.size() && columns[next].index == columns[next - 1].index + 1
                                                && sheet.continuesLeft(r.index, columns[next].index);
                     ++next)
                    rect.setRight(columns[next].pos + columns[next].size);
            }
            for (std::size_t next = ri + 1; next < rows.size() && rows[next].index == rows[next - 1].index + 1
                                            && sheet.continuesAbove(rows[next].index, c.index);
                 ++next)
                rect.setBottom(rows[next].pos + rows[next].size);
            // Day cells of data rows whose value is not shown get no text.
            if (sheet.isDataRow(r.index) && sheet.columns[c.index].isDay()
                && !sheet.shownValue(r.index - ChartSheet::HeaderRows, c.index))
                continue; // an empty day cell
            text.draw(sheet.cell(r.index, c.index), rect, perTwip);
        }
    }
}

} // namespace tess
