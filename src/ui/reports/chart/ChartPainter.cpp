#include "ChartPainter.h"

#include "reports/WindowsColor.h"

#include <QPainter>

#include <cmath>

namespace tess {

namespace {

using Arrow = ChartSegment::Arrow;

// The day (0 = the period's first) a day column shows.
int dayOfColumn(const ChartSheet &sheet, int column)
{
    return (column - sheet.firstDayColumn) / std::max(1, sheet.columnsPerDay());
}

void paintBar(QPainter &p, const ChartBar &bar, int day, const QRectF &cell)
{
    const double from = std::max(bar.from, double(day));
    const double to = std::min(bar.to, double(day + 1));
    if (to < from || bar.to <= day || bar.from >= day + 1)
        return;
    const auto xOf = [&](double x) { return cell.left() + (x - day) * cell.width(); };
    const double h = cell.height();
    p.fillRect(QRectF(xOf(from), cell.top() + h / 4, xOf(to) - xOf(from), h / 2), colorFromWindows(bar.color));
    if (bar.percent > 0) {
        const double done = bar.from + (bar.to - bar.from) * std::min(bar.percent, 100) / 100.0;
        const double end = std::min(done, double(day + 1));
        if (end > from)
            p.fillRect(QRectF(xOf(from), cell.top() + h * 0.4, xOf(end) - xOf(from), h * 0.2),
                       colorFromWindows(bar.percentColor));
    }
}

void paintSegments(QPainter &p, const ChartSheet &sheet, int dataRow, int day, const QRectF &cell, double perTwip)
{
    const std::vector<int> &near = sheet.segmentsNear(dataRow);
    if (near.empty())
        return;
    const auto xOf = [&](double x) { return cell.left() + (x - day) * cell.width(); };
    const auto yOf = [&](double y) { return cell.top() + (y - dataRow) * cell.height(); };
    bool clipped = false;
    for (int index : near) {
        const ChartSegment &s = sheet.segments()[std::size_t(index)];
        const double lo = std::min(s.from, s.to), hi = std::max(s.from, s.to);
        QLineF line;
        QVector<QLineF> head;
        if (s.horizontal) {
            if (int(std::floor(s.at)) != dataRow || hi < day || lo > day + 1)
                continue;
            const double y = yOf(s.at);
            line = QLineF(xOf(std::max(lo, double(day))), y, xOf(std::min(hi, double(day + 1))), y);
            if (s.arrow == Arrow::Right && s.to >= day && s.to <= day + 1) {
                const QPointF end(xOf(s.to) + 10 * perTwip, y);
                head << QLineF(QPointF(xOf(s.to) - 60 * perTwip, y - 40 * perTwip), end)
                     << QLineF(QPointF(xOf(s.to) - 60 * perTwip, y + 40 * perTwip), end);
            }
        } else {
            if (int(std::floor(s.at)) != day || hi < dataRow || lo > dataRow + 1)
                continue;
            const double x = xOf(s.at);
            line = QLineF(x, yOf(std::max(lo, double(dataRow))), x, yOf(std::min(hi, double(dataRow + 1))));
            if (s.arrow == Arrow::Down && hi >= dataRow && hi <= dataRow + 1) {
                const QPointF end(x, yOf(hi));
                head << QLineF(QPointF(x - 50 * perTwip, end.y() - 50 * perTwip), end)
                     << QLineF(QPointF(x + 50 * perTwip, end.y() - 50 * perTwip), end);
            } else if (s.arrow == Arrow::Up && lo >= dataRow && lo <= dataRow + 1) {
                const QPointF end(x, yOf(lo));
                head << QLineF(QPointF(x - 50 * perTwip, end.y() + 50 * perTwip), end)
                     << QLineF(QPointF(x + 50 * perTwip, end.y() + 50 * perTwip), end);
            }
        }
        if (!clipped) {
            // Each cell keeps its own part of a line, as a cell picture would.
            p.save();
            p.setClipRect(cell, Qt::IntersectClip);
            p.setPen(QPen(Qt::black, 30 * perTwip));
            clipped = true;
        }
        p.drawLine(line);
        for (const QLineF &stroke : std::as_const(head))
            p.drawLine(stroke);
    }
    if (clipped)
        p.restore();
}

void paintText(QPainter &p, const ChartCell &cell, const QRectF &rect, const QFont &font, double perTwip)
{
    if (cell.text.isEmpty())
        return;
    QFont f = font;
    f.setBold(cell.bold);
    p.setFont(f);
    p.setPen(colorFromWindows(cell.fore));
    p.drawText(rect.adjusted(30 * perTwip, 0, -15 * perTwip, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               cell.text);
}

} // namespace

void paintChartBlock(QPainter &p, const ChartSheet &sheet, const std::vector<ChartSpan> &rows,
                     const std::vector<ChartSpan> &columns, const QFont &font, double perTwip)
{
    const QColor grid = colorFromWindows(sheet.gridColor);
    const QColor fixed(0xf0, 0xf0, 0xf0);
    const QPen gridPen(grid, 0);
    for (const ChartSpan &r : rows) {
        const bool data = sheet.isDataRow(r.index);
        const int dataRow = r.index - ChartSheet::HeaderRows;
        for (const ChartSpan &c : columns) {
            const QRectF rect(c.pos, r.pos, c.size, r.size);
            const ChartColumn &column = sheet.columns[c.index];
            const ChartCell cell = sheet.cell(r.index, c.index);
            if (!data || c.index < sheet.frozenColumns)
                p.fillRect(rect, fixed);
            else if (cell.back != ChartColor::None)
                p.fillRect(rect, colorFromWindows(cell.back));
            else
                p.fillRect(rect, Qt::white);
            // Grid lines on the right and bottom, except inside merged cells.
            p.setPen(gridPen);
            const bool mergeRight = r.index == 0 && sheet.continuesLeft(c.index + 1);
            const bool mergeDown = sheet.continuesAbove(r.index + 1, c.index);
            if (!mergeRight)
                p.drawLine(QPointF(rect.right(), rect.top()), QPointF(rect.right(), rect.bottom()));
            if (!mergeDown)
                p.drawLine(QPointF(rect.left(), rect.bottom()), QPointF(rect.right(), rect.bottom()));
            if (data && column.isDay()) {
                const int day = dayOfColumn(sheet, c.index);
                if (const ChartBar *bar = sheet.bar(dataRow))
                    paintBar(p, *bar, day, rect);
                paintSegments(p, sheet, dataRow, day, rect, perTwip);
            }
        }
    }
    // Texts, a merged caption once over all its cells in the block.
    for (std::size_t ri = 0; ri < rows.size(); ++ri) {
        const ChartSpan &r = rows[ri];
        for (std::size_t ci = 0; ci < columns.size(); ++ci) {
            const ChartSpan &c = columns[ci];
            const bool aboveInBlock = ri > 0 && rows[ri - 1].index == r.index - 1;
            if (aboveInBlock && sheet.continuesAbove(r.index, c.index))
                continue;
            if (ci > 0 && r.index == 0 && columns[ci - 1].index == c.index - 1 && sheet.continuesLeft(c.index))
                continue;
            QRectF rect(c.pos, r.pos, c.size, r.size);
            if (r.index == 0) {
                for (std::size_t next = ci + 1; next < columns.size() && columns[next].index == columns[next - 1].index + 1
                                                && sheet.continuesLeft(columns[next].index);
                     ++next)
                    rect.setRight(columns[next].pos + columns[next].size);
            }
            for (std::size_t next = ri + 1; next < rows.size() && rows[next].index == rows[next - 1].index + 1
                                            && sheet.continuesAbove(rows[next].index, c.index);
                 ++next)
                rect.setBottom(rows[next].pos + rows[next].size);
            paintText(p, sheet.cell(r.index, c.index), rect, font, perTwip);
        }
    }
}

} // namespace tess
