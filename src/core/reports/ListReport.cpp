/*
 * Maps list kinds to printed titles and chart captions, and turns stored column choices into
 * ReportColumn lists for ReportLayout::build. listPrintChoice yields the column-table indices,
 * falling back to the shown columns. listReportColumns resolves each index through the caller's
 * column table to a field position in the recordset. gridReportColumns instead takes grid captions
 * and widths directly, with column k printing field k.
 */
#include "ListReport.h"

#include "GridColumns.h"

#include <QHash>

namespace tess {

QString listReportTitle(const QString &listKind)
{
    static const QHash<QString, QString> titles{
        {QStringLiteral("Person"), QStringLiteral("Persons")},
        {QStringLiteral("Material"), QStringLiteral("Materials")},
        {QStringLiteral("Account"), QStringLiteral("Money Accounts")},
        {QStringLiteral("Company"), QStringLiteral("Companies")},
        {QStringLiteral("Project"), QStringLiteral("Projects")},
        {QStringLiteral("Task"), QStringLiteral("Tasks")},
        {QStringLiteral("Document"), QStringLiteral("Documents")},
    };
    // The lookup is case-sensitive; any kind not in the table, for example "User", gives an empty
    // title.
    return titles.value(listKind);
}

QString listChartCaption(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Person:
        return QStringLiteral("Person time sheet");
    case RecordKind::Material:
        return QStringLiteral("Material time sheet");
    case RecordKind::Account:
        return QStringLiteral("Account time sheet");
    case RecordKind::Project:
        return QStringLiteral("Project Gantt Chart");
    case RecordKind::Task:
        return QStringLiteral("Task Gantt Chart");
    // Kinds without a chart or time sheet, Company for example, get an empty caption.
    default:
        return {};
    }
}

QVector<ReportColumn> listReportColumns(const QVector<int> &chosenIndices,
                                        const std::function<ListColumnEntry(int index)> &columnTable,
                                        const QStringList &recordsetFields, const QVector<int> &fieldTypes,
                                        const std::function<int(const QString &field)> &gridWidthOfField)
{
    QVector<ReportColumn> columns;
    // At most MaxSlots (25) places are read. The guard on recordsetFields.size() tests the place
    // itself, not the field position, so with 3 fields places 3 and up are skipped.
    for (int place = 0; place < chosenIndices.size() && place < ReportLayout::MaxSlots; ++place) {
        const int index = chosenIndices.at(place);
        if (index <= 0 || place >= recordsetFields.size())
            continue;
        const ListColumnEntry entry = columnTable(index);
        if (entry.caption.isEmpty())
            continue;
        // The field is found by name, ignoring case, and the first match wins. A field that is not
        // in the recordset drops its column instead of failing.
        int position = -1;
        for (int i = 0; i < recordsetFields.size(); ++i) {
            if (recordsetFields.at(i).compare(entry.field, Qt::CaseInsensitive) == 0) {
                position = i;
                break;
            }
        }
        if (position < 0)
            continue;
        // Without a width callback the width is 0, which the ListPrint rule replaces with
        // TemplateWidth. fieldTypes.value gives 0 when the type list is shorter than the fields.
        columns.append({entry.caption, position, gridWidthOfField ? gridWidthOfField(entry.field) : 0,
                        fieldTypes.value(position)});
    }
    return columns;
}

QVector<int> listPrintChoice(const std::function<QString(const QString &key)> &readValue,
                             const QVector<int> &columnSet)
{
    QVector<int> chosen;
    bool any = false;
    // Always returns 25 entries from keys List2Item0 to List2Item24. Missing or non-numeric keys
    // become 0 so later places keep their position. Only a positive index counts as a real choice;
    // if all 25 keys are empty, columnSet is returned unchanged.
    for (int place = 0; place < ReportLayout::MaxSlots; ++place) {
        bool ok = false;
        const int index = readValue(QStringLiteral("List2Item%1").arg(place)).trimmed().toInt(&ok);
        chosen.append(ok ? index : 0);
        any = any || (ok && index > 0);
    }
    return any ? chosen : columnSet;
}

QVector<ReportColumn> gridReportColumns(const QStringList &captions, const QVector<int> &widthsTwips,
                                        const QVector<int> &fieldTypes)
{
    QVector<ReportColumn> columns;
    const int count = qMin(captions.size(), widthsTwips.size());
    // Column 0 is never printed. k runs from 1 to the smaller of 24 and count−1, where count is
    // the shorter of the captions and the widths.
    for (int k = 1; k <= 24 && k < count; ++k) {
        if (captions.at(k).isEmpty() || isHiddenColumnWidth(widthsTwips.at(k)))
            continue;
        columns.append({captions.at(k), k, widthsTwips.at(k), fieldTypes.value(k)});
    }
    return columns;
}

} // namespace tess
