#pragma once

#include <QVector>

namespace tess {

// Rows of one printed page; the report header opens the first page and the
// report footer (totals) follows the last row, on a page of its own when
// the last page is full.
struct ReportPage {
    int firstRow = 0;
    int rowCount = 0;
    bool reportHeader = false;
    bool reportFooter = false;
};

struct ReportPageMetrics {
    int bodyHeight = 0;          // page height less page header and footer
    int reportHeaderHeight = 0;
    int rowHeight = 1;
    int reportFooterHeight = 0;
};

// Always at least one page; every page holds at least one row, even when a
// row is taller than the page, so the report always ends.
QVector<ReportPage> paginateReport(int rowCount, const ReportPageMetrics &metrics);

} // namespace tess
