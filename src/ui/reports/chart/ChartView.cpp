/*
 * Shows a ChartSheet in a scroll area whose vertical bar counts data rows and whose horizontal bar
 * counts pixels of the unfrozen columns. updateGeometry turns the sheet's twip column widths into
 * pixel edges in m_columnX and the font into a row height. Those two values feed the scroll
 * ranges, hit testing in cellAt, and the spans that paintEvent hands to paintChartBlock in four
 * clipped passes. The current row changes by mouse or keys through setCurrentRow, which scrolls it
 * into view and emits currentRowChanged.
 */
#include "ChartView.h"

#include "core/reports/Twips.h"
#include "core/reports/WindowsColor.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace tess {

// The object name is what ListCharts::viewOf looks the view up by. Before any sheet,
// updateGeometry leaves m_columnX empty and both scroll ranges at zero.
ChartView::ChartView(QWidget *parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("chartGrid"));
    setAccessibleName(QStringLiteral("Chart"));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(true);
    // The vertical bar counts rows, so one step is one row; the horizontal bar counts pixels.
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(20);
    m_legend = new QLabel(this);
    m_legend->setObjectName(QStringLiteral("lblChartLegend"));
    m_legend->setAccessibleName(QStringLiteral("Legend"));
    m_legend->hide();
    updateGeometry();
}

void ChartView::setSheet(std::shared_ptr<const ChartSheet> sheet)
{
    m_sheet = std::move(sheet);
    if (m_sheet)
        setAccessibleName(m_sheet->title);
    // The first data row becomes current when there is one; otherwise -1, which setCurrentRow and
    // paintEvent treat as no current row.
    m_current = m_sheet && m_sheet->dataRowCount() > 0 ? 0 : -1;
    const QString legend = m_sheet ? m_sheet->legend : QString();
    m_legend->setText(legend);
    QPalette palette = m_legend->palette();
    palette.setColor(QPalette::WindowText, colorFromWindows(m_sheet ? m_sheet->legendColor : 0));
    m_legend->setPalette(palette);
    m_legend->setVisible(!legend.isEmpty());
    // updateGeometry runs after the legend text is set, since the bottom viewport margin depends
    // on whether that text is empty.
    updateGeometry();
    // A new sheet starts at the first data row and the first scrolling column.
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

void ChartView::updateGeometry()
{
    // A device reporting no logical dpi falls back to 96.
    const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    m_pixelsPerTwip = dpi / TwipsPerInch;
    // Four pixels of padding on the font's line height: a 14-pixel font gives 18-pixel rows.
    m_rowHeight = fontMetrics().height() + 4;
    // The legend line reserves one row height under the cells, and only when there is legend text.
    setViewportMargins(0, 0, 0, m_legend->text().isEmpty() ? 0 : m_rowHeight);
    placeLegend();
    m_columnX.clear();
    if (m_sheet) {
        m_columnX.reserve(std::size_t(m_sheet->columnCount()) + 1);
        qint64 x = 0;
        for (const ChartColumn &c : m_sheet->columns) {
            m_columnX.push_back(x);
            // A column with a positive twip width gets at least one pixel, so a narrow column
            // never vanishes; widths of 0 or less take no space. For example, at 1/15 pixel per
            // twip a 1500-twip column is 100 pixels and a 10-twip column rounds up to 1.
            x += c.width > 0 ? std::max<qint64>(1, qRound(c.width * m_pixelsPerTwip)) : 0;
        }
        // The last entry is the total width, so column c spans m_columnX[c] up to m_columnX[c+1].
        m_columnX.push_back(x);
    }
    updateScrollBars();
}

int ChartView::columnWidth(int column) const
{
    // An out-of-range column, or any column while no sheet is set, gives 0.
    if (column < 0 || std::size_t(column) + 1 >= m_columnX.size())
        return 0;
    return int(m_columnX[std::size_t(column) + 1] - m_columnX[std::size_t(column)]);
}

// Converts back through the same dpi that updateGeometry used, rebuilt here as pixels per twip
// times twips per inch.
int ChartView::rowHeightTwips() const { return pixelsToTwips(m_rowHeight, m_pixelsPerTwip * TwipsPerInch); }

int ChartView::frozenWidth() const
{
    if (!m_sheet || m_columnX.empty())
        return 0;
    // The frozen width is the left edge of the first unfrozen column. frozenColumns is capped at
    // the column count so the index stays inside m_columnX.
    return int(m_columnX[std::size_t(std::min(m_sheet->frozenColumns, m_sheet->columnCount()))]);
}

void ChartView::updateScrollBars()
{
    const int rows = m_sheet ? m_sheet->dataRowCount() : 0;
    // pageRows is the count of whole data rows under the header, at least 1, and the range's end
    // leaves the last page full. For example, 100 rows at 20 per page give a range of 0..80.
    const int pageRows = std::max(1, (viewport()->height() - headerHeight()) / std::max(1, m_rowHeight));
    verticalScrollBar()->setRange(0, std::max(0, rows - pageRows));
    verticalScrollBar()->setPageStep(pageRows);
    // Only the unfrozen columns scroll: their total width less the space beside the frozen part,
    // clamped to the int range.
    const qint64 total = m_columnX.empty() ? 0 : m_columnX.back() - frozenWidth();
    const int view = std::max(1, viewport()->width() - frozenWidth());
    horizontalScrollBar()->setRange(0, int(std::max<qint64>(0, std::min<qint64>(total - view, INT_MAX))));
    horizontalScrollBar()->setPageStep(view);
}

int ChartView::firstVisibleRow() const { return verticalScrollBar()->value(); }

void ChartView::setCurrentRow(int row)
{
    // No sheet, an out-of-range row or the row already current returns early, so currentRowChanged
    // fires only on a real change and moves past either end do nothing.
    if (!m_sheet || row < 0 || row >= m_sheet->dataRowCount() || row == m_current)
        return;
    m_current = row;
    const int pageRows = verticalScrollBar()->pageStep();
    // Scrolls as little as needed: a row above the view becomes the top row, a row below it the
    // bottom row. For example, at 20 rows per page from top row 10, row 35 sets the top to 16.
    if (row < firstVisibleRow())
        verticalScrollBar()->setValue(row);
    else if (row >= firstVisibleRow() + pageRows)
        verticalScrollBar()->setValue(row - pageRows + 1);
    viewport()->update();
    emit currentRowChanged(row);
}

void ChartView::scrollToDay(const QDate &day)
{
    if (!m_sheet)
        return;
    // A negative column from dayColumn, a day outside the chart, leaves the scroll position as it
    // is.
    const int column = m_sheet->dayColumn(day);
    if (column >= 0)
        horizontalScrollBar()->setValue(int(m_columnX[std::size_t(column)] - frozenWidth()));
}

// Spans for columns from..to-1 that overlap [left, right) once shifted by x0, which is 0 for
// frozen columns and minus the scroll value for moving ones. upper_bound finds the first edge past
// left-x0, and the column before it contains left. Zero-width columns are skipped.
std::vector<ChartSpan> ChartView::visibleColumns(int from, int to, int x0, int left, int right) const
{
    std::vector<ChartSpan> spans;
    // The first column whose right edge passes the left side of the view.
    auto it = std::upper_bound(m_columnX.begin() + from, m_columnX.begin() + to, qint64(left - x0));
    // The max with from keeps frozen columns out when left lies before the first moving column.
    int c = std::max(from, int(it - m_columnX.begin()) - 1);
    for (; c < to; ++c) {
        const double pos = double(m_columnX[std::size_t(c)] + x0);
        // Stops at the first column that starts at or beyond right.
        if (pos >= right)
            break;
        const int w = columnWidth(c);
        if (w > 0)
            spans.push_back({c, pos, double(w)});
    }
    return spans;
}

std::pair<int, int> ChartView::cellAt(const QPoint &pos) const
{
    if (!m_sheet)
        return {-1, -1};
    int row = -1;
    // Points in the header map straight to header rows. Points below map to data rows shifted by
    // the scroll position and the header rows: with 18-pixel rows scrolled to data row 40, y =
    // headerHeight() + 40 gives grid row HeaderRows + 42.
    if (pos.y() < headerHeight())
        row = pos.y() / m_rowHeight;
    else
        row = ChartSheet::HeaderRows + firstVisibleRow() + (pos.y() - headerHeight()) / m_rowHeight;
    // Points below the last grid row give -1.
    if (row >= m_sheet->gridRowCount())
        row = -1;
    const int frozen = frozenWidth();
    // The frozen part does not scroll, so only an x beyond it is shifted by the scroll value.
    const qint64 x = pos.x() < frozen ? pos.x() : pos.x() + horizontalScrollBar()->value();
    auto it = std::upper_bound(m_columnX.begin(), m_columnX.end(), x);
    // upper_bound on the edges gives the column whose span holds x. A point past the total width
    // gives the column count, and a negative x gives -1; both end up as -1.
    int column = int(it - m_columnX.begin()) - 1;
    if (column >= m_sheet->columnCount())
        column = -1;
    return {row, column};
}

void ChartView::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    // The background is filled before the no-sheet return, so an empty view is drawn plain.
    p.fillRect(viewport()->rect(), palette().color(QPalette::Base));
    if (!m_sheet)
        return;
    const ChartSheet &sheet = *m_sheet;
    const int width = viewport()->width();
    const int height = viewport()->height();
    // The frozen part is capped at the viewport width, so a narrow view shows only frozen columns.
    const int frozen = std::min(frozenWidth(), width);
    const int frozenCount = std::min(sheet.frozenColumns, sheet.columnCount());
    const int scrollX = horizontalScrollBar()->value();

    std::vector<ChartSpan> headerRows;
    for (int r = 0; r < ChartSheet::HeaderRows; ++r)
        headerRows.push_back({r, double(r * m_rowHeight), double(m_rowHeight)});
    std::vector<ChartSpan> dataRows;
    const int first = firstVisibleRow();
    // Data rows start at the first visible one and stop at the viewport's bottom. Their indexes
    // are grid rows, counted after the header rows.
    for (int r = first, y = headerHeight(); r < sheet.dataRowCount() && y < height; ++r, y += m_rowHeight)
        dataRows.push_back({ChartSheet::HeaderRows + r, double(y), double(m_rowHeight)});

    const auto frozenColumns = visibleColumns(0, frozenCount, 0, 0, frozen);
    const auto movingColumns = visibleColumns(frozenCount, sheet.columnCount(), -scrollX, frozen, width);
    const QFont f = font();

    // Each pass is clipped to its own quadrant, so scrolling columns never paint over the frozen
    // ones and data rows never paint into the header.
    p.save();
    p.setClipRect(QRect(frozen, headerHeight(), width - frozen, height - headerHeight()));
    paintChartBlock(p, sheet, dataRows, movingColumns, f, m_pixelsPerTwip);
    p.setClipRect(QRect(frozen, 0, width - frozen, headerHeight()));
    paintChartBlock(p, sheet, headerRows, movingColumns, f, m_pixelsPerTwip);
    p.setClipRect(QRect(0, headerHeight(), frozen, height - headerHeight()));
    paintChartBlock(p, sheet, dataRows, frozenColumns, f, m_pixelsPerTwip);
    p.setClipRect(QRect(0, 0, frozen, headerHeight()));
    paintChartBlock(p, sheet, headerRows, frozenColumns, f, m_pixelsPerTwip);
    p.restore();

    // The current row: a frame over its information columns.
    if (m_current >= first && m_current < first + int(dataRows.size()) && frozen > 0) {
        const int y = headerHeight() + (m_current - first) * m_rowHeight;
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.drawRect(QRect(1, y + 1, frozen - 2, m_rowHeight - 2));
    }
}

void ChartView::placeLegend()
{
    // Reads the viewport's geometry, so it runs after the viewport margins are set; the label
    // fills the bottom margin that updateGeometry reserved.
    const QRect view = viewport()->geometry();
    m_legend->setGeometry(view.left() + 4, view.bottom() + 1, view.width() - 4, m_rowHeight);
}

void ChartView::resizeEvent(QResizeEvent *event)
{
    // The base class resizes the viewport first; the legend's place and the page sizes depend on
    // its new size.
    QAbstractScrollArea::resizeEvent(event);
    placeLegend();
    updateScrollBars();
}

void ChartView::mousePressEvent(QMouseEvent *event)
{
    // Only clicks on data rows change the current row; clicks on the header or outside the grid
    // (row -1) leave it.
    const auto [row, column] = cellAt(event->position().toPoint());
    Q_UNUSED(column);
    if (row >= ChartSheet::HeaderRows)
        setCurrentRow(row - ChartSheet::HeaderRows);
    QAbstractScrollArea::mousePressEvent(event);
}

void ChartView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Down: setCurrentRow(m_current + 1); return;
    case Qt::Key_Up: setCurrentRow(m_current - 1); return;
    // PageDown stops on the last row. Without a sheet it asks for row 0, which setCurrentRow
    // ignores.
    case Qt::Key_PageDown: setCurrentRow(std::min(m_current + verticalScrollBar()->pageStep(), m_sheet ? m_sheet->dataRowCount() - 1 : 0)); return;
    case Qt::Key_PageUp: setCurrentRow(std::max(m_current - verticalScrollBar()->pageStep(), 0)); return;
    case Qt::Key_Home: setCurrentRow(0); return;
    case Qt::Key_End: setCurrentRow(m_sheet ? m_sheet->dataRowCount() - 1 : 0); return;
    default: break;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void ChartView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    // A new font changes the row height, so the geometry and scroll ranges are rebuilt.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
}

} // namespace tess
