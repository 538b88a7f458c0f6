#pragma once

#include "ChartPainter.h"

#include <QAbstractScrollArea>

#include <memory>
#include <vector>

class QLabel;

namespace tess {

// Shows a chart or time sheet: the two header rows and the sheet's frozen
// columns stay in place, the rest scrolls. Only the cells in view are
// painted, so a sheet of 100,000 rows over years scrolls as fast as a
// small one. The sheet's legend, if any, is a line under the cells.
class ChartView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit ChartView(QWidget *parent = nullptr);

    void setSheet(std::shared_ptr<const ChartSheet> sheet);
    std::shared_ptr<const ChartSheet> sheet() const { return m_sheet; }

    // Sizes in pixels.
    int rowHeight() const { return m_rowHeight; }
    int columnWidth(int column) const;
    // The row height in twips, as printed.
    int rowHeightTwips() const;

    // The data row (0 = first) that is current; -1 without rows.
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    int firstVisibleRow() const;
    void scrollToDay(const QDate &day);

    // Grid row and column at a point of the viewport; -1 outside.
    std::pair<int, int> cellAt(const QPoint &pos) const;

signals:
    void currentRowChanged(int row);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateGeometry();
    void updateScrollBars();
    void placeLegend();
    int frozenWidth() const;
    int headerHeight() const { return ChartSheet::HeaderRows * m_rowHeight; }
    std::vector<ChartSpan> visibleColumns(int from, int to, int x0, int left, int right) const;

    std::shared_ptr<const ChartSheet> m_sheet;
    std::vector<qint64> m_columnX; // left edge of each column, pixels; one more at the end
    double m_pixelsPerTwip = 96.0 / 1440.0;
    int m_rowHeight = 18;
    int m_current = -1;
    QLabel *m_legend = nullptr;
};

} // namespace tess
