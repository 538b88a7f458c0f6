/*
 * Splits a sheet's columns and rows into printed pages, keeping only each column's x and each
 * row's y on its page. layOut runs once, from the constructor. It first cuts the visible columns
 * into strips across, each later strip opening with the repeated name columns. Then it cuts the
 * rows into strips down, each later strip opening with the header rows. A page is one column strip
 * crossed with one row strip.
 */
#include "ChartPageLayout.h"

namespace tess {

namespace {
// Space in twips added inside the left and top margins.
constexpr int kInset = 20;
// Returned by reference for pages that do not exist, so the reference stays valid after the call.
const std::vector<ChartPageLayout::Place> kNone;
} // namespace

void ChartPageLayout::layOut(const QVector<int> &columnWidths, const std::vector<int> &rowHeights, const PaperSetup &paper,
                             int repeatColumns)
{
    m_columnStrips.clear();
    m_rowStrips.clear();
    m_clipRight = paper.width;
    const int left = paper.left + kInset;

    // The columns every page across starts with.
    std::vector<Place> repeated;
    int x = left;
    // Columns 1 up to repeatColumns - 1 are repeated, since column 0 counts toward repeatColumns;
    // columns 1 twip wide or less are skipped.
    for (int c = 1; c < std::min(repeatColumns, int(columnWidths.size())); ++c) {
        if (columnWidths[c] > 1) {
            repeated.push_back({c, x, columnWidths[c]});
            x += columnWidths[c];
        }
    }
    // The repeated columns are kept only if twice their width fits the printable width: with width
    // 11906 and left 720, 5000 twips stay (10000 <= 11186), but 6000 are dropped.
    const int afterRepeated = 2 * (x - left) <= paper.width - left ? x : left;
    if (afterRepeated == left)
        repeated.clear();

    std::vector<Place> strip;
    x = left;
    for (int c = 1; c < columnWidths.size(); ++c) {
        const int w = columnWidths[c];
        if (w <= 1)
            continue;
        if (x + w >= paper.width && !strip.empty()) {
            m_columnStrips.push_back(std::move(strip));
            strip = repeated;
            x = afterRepeated;
        }
        // A column too wide for any page stands alone on its own.
        strip.push_back({c, x, w});
        x += w;
    }
    // An empty sheet still yields one strip across and one strip down, so pageCount is at least 1
    // after layOut.
    if (!strip.empty() || m_columnStrips.empty())
        m_columnStrips.push_back(std::move(strip));

    const int rows = int(rowHeights.size());
    const int top = paper.top + kInset;
    const int headerRows = std::min(rows, 2);
    std::vector<Place> page;
    int offset = 0;
    const auto place = [&](int r) {
        page.push_back({r, top + offset, rowHeights[std::size_t(r)]});
        offset += rowHeights[std::size_t(r)];
    };
    for (int r = 0; r < rows; ++r) {
        place(r);
        const bool more = r + 1 < rows;
        // Example: with height 16838, bottom 700 and a 255-twip row, the page closes once the rows
        // reach 15883 twips below the top inset.
        const int limit = paper.height - paper.bottom - rowHeights[std::size_t(r)];
        // A page must hold more than its headers, or a row taller than
        // the paper would page forever.
        if (more && offset >= limit && int(page.size()) > headerRows) {
            m_rowStrips.push_back(std::move(page));
            page.clear();
            offset = 0;
            for (int h = 0; h < headerRows && r + 1 >= headerRows; ++h)
                place(h);
        }
    }
    if (!page.empty() || m_rowStrips.empty())
        m_rowStrips.push_back(std::move(page));
}

const std::vector<ChartPageLayout::Place> &ChartPageLayout::columnsOf(int page) const
{
    if (page < 1 || page > pageCount())
        return kNone;
    // Pages run across first: with three strips across, page 5 takes column strip (5-1) % 3 = 1
    // and row strip (5-1) / 3 = 1.
    return m_columnStrips[std::size_t((page - 1) % stripsAcross())];
}

const std::vector<ChartPageLayout::Place> &ChartPageLayout::rowsOf(int page) const
{
    if (page < 1 || page > pageCount())
        return kNone;
    return m_rowStrips[std::size_t((page - 1) / stripsAcross())];
}

} // namespace tess
