/*
 * Assembles a ReportDocument from a request. It builds the layout, parses both kinds of totals
 * against that layout, and pre-formats each column total by summing its field over every row. Cell
 * texts are formatted on demand from the data. The document holds only a pointer to the data, so
 * the data must outlive it.
 */
#include "ReportDocument.h"

#include "CellNumber.h"

namespace tess {

QString ReportDocument::cellText(int row, const ReportSlot &slot) const
{
    // A missing data pointer or a slot field outside the data's fields gives empty text.
    if (!data || slot.field < 0 || slot.field >= data->fieldCount())
        return QString();
    return reportValueText(data->value(row, slot.field));
}

namespace {

double fieldSum(const ReportData &data, int field)
{
    double sum = 0;
    // A field outside the data sums to 0.
    if (field < 0 || field >= data.fieldCount())
        return sum;
    for (int row = 0; row < data.rowCount(); ++row) {
        const QVariant v = data.value(row, field);
        if (v.isNull())
            continue;
        bool ok = false;
        const double d = v.toDouble(&ok);
        // A value QVariant cannot convert to a number is parsed from its text by cellNumberOrZero.
        sum += ok ? d : cellNumberOrZero(v.toString());
    }
    return sum;
}

} // namespace

ReportDocument buildReportDocument(const ReportRequest &request, const ReportData &data, int portraitWidth,
                                   int landscapeWidth)
{
    ReportDocument doc;
    doc.title = request.title;
    doc.subtitle = request.subtitle;
    doc.data = &data;
    doc.layout = ReportLayout::build(request.columns, portraitWidth, landscapeWidth, request.widthRule);
    // The totals must be parsed after the layout, because they name slots of the layout just
    // built.
    doc.columnTotals = ReportTotals::parseColumnTotals(request.totals, doc.layout);
    // The caption shows whenever the totals string is not blank, even if no entry named a placed
    // slot.
    doc.showTotalCaption = !request.totals.trimmed().isEmpty();
    for (const ReportColumnTotal &total : doc.columnTotals)
        doc.columnTotalTexts.append(formatThousands(fieldSum(data, doc.layout.slot(total.slot)->field)));
    doc.costTotals = ReportTotals::parseCostTotals(request.twoTotals, doc.layout);
    return doc;
}

} // namespace tess
