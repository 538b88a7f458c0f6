#pragma once

#include <QVector>

#include <vector>

namespace tess {

// Paper and margins in twips.
struct PaperSetup {
    int width = 11906;  // A4 portrait
    int height = 16838;
    int top = 700;
    int left = 700;
    int bottom = 700;
};

// Where the cells of a grid fall on printed pages. Columns 1 to the last
// (column 0 is the hidden key) wider than 1 twip are placed from the left
// margin; a column that would reach the paper's right edge starts a page
// to the right. Rows go down the page; when the next row would pass the
// bottom margin it starts a new page below, and the two header rows are
// repeated at its top. The first `repeatColumns` columns (the names of the
// rows) open every page across as well, unless they would take more than
// half of it. Pages are numbered across first: the pages to the right of
// page 1 come next, then the next strip down.
// Only the place of each column and row is kept, so the layout of a
// sheet of 100,000 rows costs a few bytes a row; pages are drawn from it.
class ChartPageLayout
{
public:
    struct Place {
        int index = 0; // column or grid row
        int pos = 0;   // x or y on the page, twips
        int size = 0;  // width or height, twips
    };

    ChartPageLayout() = default;
    // `rowHeight(r)` for grid rows 0 .. rowCount - 1.
    template <typename RowHeight>
    ChartPageLayout(const QVector<int> &columnWidths, int rowCount, RowHeight rowHeight, const PaperSetup &paper,
                    int repeatColumns = 0)
    {
        std::vector<int> heights(std::size_t(std::max(rowCount, 0)));
        for (int r = 0; r < rowCount; ++r)
            heights[std::size_t(r)] = rowHeight(r);
        layOut(columnWidths, heights, paper, repeatColumns);
    }

    int pageCount() const { return int(m_columnStrips.size() * m_rowStrips.size()); }
    int stripsAcross() const { return int(m_columnStrips.size()); }
    int stripsDown() const { return int(m_rowStrips.size()); }
    // Columns and rows of a page (1-based); empty for a page that does not exist.
    const std::vector<Place> &columnsOf(int page) const;
    const std::vector<Place> &rowsOf(int page) const;
    // The right edge a column is clipped to (a column wider than the paper
    // prints alone, cut at the edge).
    int clipRight() const { return m_clipRight; }

private:
    void layOut(const QVector<int> &columnWidths, const std::vector<int> &rowHeights, const PaperSetup &paper,
                int repeatColumns);

    std::vector<std::vector<Place>> m_columnStrips;
    std::vector<std::vector<Place>> m_rowStrips;
    int m_clipRight = 0;
};

} // namespace tess
