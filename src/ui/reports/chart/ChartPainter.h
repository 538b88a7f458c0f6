#pragma once

#include "core/reports/chart/ChartSheet.h"

#include <QFont>

#include <vector>

class QPainter;

namespace tess {

// A column or grid row placed on the canvas (pixels on screen, twips on paper).
struct ChartSpan {
    int index = 0;
    double pos = 0;
    double size = 0;
};

// Paints a block of cells of a sheet: back colours, grid lines, the parts
// of bars and arrows that cross each cell, and the texts, a merged caption
// once over its cells. `unitsPerTwip` converts the drawing's twip sizes
// (line widths, arrowheads) into the painter's units. The screen and the
// print preview both paint through here, so a printed chart looks as
// the one on screen.
void paintChartBlock(QPainter &painter, const ChartSheet &sheet, const std::vector<ChartSpan> &rows,
                     const std::vector<ChartSpan> &columns, const QFont &font, double unitsPerTwip);

} // namespace tess
