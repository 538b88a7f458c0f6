#pragma once

#include "core/reports/chart/ChartPageLayout.h"
#include "core/reports/chart/ChartSheet.h"

#include <QFont>
#include <QImage>

#include <memory>

class QPainter;

namespace tess {

// Draws the pages of a sheet as laid out on paper. Coordinates are twips
// on the paper; the caller's scale turns them into pixels or printer dots.
class ChartPageRenderer
{
public:
    ChartPageRenderer() = default;
    ChartPageRenderer(std::shared_ptr<const ChartSheet> sheet, int rowHeightTwips, const QFont &font);

    // Lays the sheet out again (new paper or margins).
    void layOut(const PaperSetup &paper);
    const ChartPageLayout &layout() const { return m_layout; }
    const PaperSetup &paper() const { return m_paper; }
    int pageCount() const { return m_layout.pageCount(); }

    // Paints page `page` (1-based) with `painter` scaled to twips.
    void paint(QPainter &painter, int page) const;
    // The page at `zoom` on a device of `dpi`: (paper twips * zoom / twips
    // per pixel) pixels.
    QImage image(int page, double zoom, double dpi) const;
    static QSize pixelSize(const PaperSetup &paper, double zoom, double dpi);

private:
    std::shared_ptr<const ChartSheet> m_sheet;
    int m_rowHeight = 255;
    QFont m_font;
    PaperSetup m_paper;
    ChartPageLayout m_layout;
};

} // namespace tess
