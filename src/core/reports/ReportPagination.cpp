/*
 * Splits a report's rows into pages. The first page loses the report header's height, every page
 * takes at least one row, and the report footer goes on the last row page if it fits, else on a
 * page of its own.
 */
#include "ReportPagination.h"

#include <algorithm>

namespace tess {

QVector<ReportPage> paginateReport(int rowCount, const ReportPageMetrics &m)
{
    QVector<ReportPage> pages;
    // Clamping rowHeight to 1 keeps the division below from dividing by zero.
    const int rowHeight = std::max(1, m.rowHeight);
    int row = 0;
    do {
        ReportPage page;
        page.firstRow = row;
        page.reportHeader = pages.isEmpty();
        const int room = m.bodyHeight - (page.reportHeader ? m.reportHeaderHeight : 0);
        // Example: body 1000, header 200 and row 100 give 8 rows on the first page and 10 on each
        // later page.
        const int fits = std::max(1, room / rowHeight);
        page.rowCount = std::min(fits, rowCount - row);
        row += page.rowCount;
        // The footer stays on the last page only when the room left under its rows covers
        // reportFooterHeight.
        if (row >= rowCount && room - page.rowCount * rowHeight >= m.reportFooterHeight)
            page.reportFooter = true;
        pages.append(page);
    } while (row < rowCount);
    // The extra footer page starts at rowCount and holds no rows. With rowCount 0, the single
    // empty first page gets the footer if it fits.
    if (!pages.last().reportFooter)
        pages.append(ReportPage{rowCount, 0, false, true});
    return pages;
}

} // namespace tess
