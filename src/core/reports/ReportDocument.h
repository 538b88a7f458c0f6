#pragma once

#include "ReportData.h"
#include "ReportLayout.h"
#include "ReportTotals.h"

#include <QString>
#include <QVector>

namespace tess {

// What a printed list consists of, independent of the device it goes to:
// titles, placed columns, the rows and the footer totals with their texts.
struct ReportDocument {
    QString title;
    QString subtitle;     // second heading line, shown when not empty
    ReportLayout layout;
    QVector<ReportColumnTotal> columnTotals;
    QVector<QString> columnTotalTexts; // "#'##0.00", one per column total
    bool showTotalCaption = false;     // "Total:"
    ReportCostTotals costTotals;       // "Total cost:"
    const ReportData *data = nullptr;

    int rowCount() const { return data ? data->rowCount() : 0; }
    QString cellText(int row, const ReportSlot &slot) const;
    bool hasCostTotals() const { return costTotals.hasFirst() || costTotals.hasSecond(); }
    bool hasFooter() const { return showTotalCaption || !columnTotals.isEmpty() || hasCostTotals(); }
};

struct ReportRequest {
    QString title;
    QString subtitle;
    QVector<ReportColumn> columns;
    ReportWidthRule widthRule = ReportWidthRule::EditorReport;
    QString totals;    // "2,3": slots to total
    QString twoTotals; // "slot;text;slot;text"
};

// Lays the columns out for the printable widths and sums the totals over
// every row of `data` (values that are no number count as 0).
ReportDocument buildReportDocument(const ReportRequest &request, const ReportData &data, int portraitWidth,
                                   int landscapeWidth);

} // namespace tess
