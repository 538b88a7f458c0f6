#pragma once

#include "core/records/RecordKind.h"

#include "ReportLayout.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace tess {

// The printed title of a list by ListKind ("Person" -> "Persons"); empty
// for kinds that print nothing (the User list).
QString listReportTitle(const QString &listKind);
// The preview caption used instead when the kind's chart or time sheet is
// shown ("Person" -> "Person time sheet", "Task" -> "Task Gantt Chart").
QString listChartCaption(RecordKind kind);

struct ListColumnEntry {
    QString caption;
    QString field;
};

// The columns of a printed list: for places 0..24 the column-table index
// chosen in the list options ("List2Item" + place); an index above 0 with a
// caption, at a place below the recordset's field count, prints that
// column with the width of the grid column showing its field. Fields the
// recordset lacks are left out rather than failing the print.
QVector<ReportColumn> listReportColumns(const QVector<int> &chosenIndices,
                                        const std::function<ListColumnEntry(int index)> &columnTable,
                                        const QStringList &recordsetFields, const QVector<int> &fieldTypes,
                                        const std::function<int(const QString &field)> &gridWidthOfField);

// The column-table indices a list prints: "List2Item" + place (0..24) as
// the list options stored them (`readValue` gives a key's text, empty when
// absent). A list whose options never chose any column prints the columns
// it shows (`columnSet`) rather than an empty page.
QVector<int> listPrintChoice(const std::function<QString(const QString &key)> &readValue,
                             const QVector<int> &columnSet);

// The columns of a grid report: grid columns 1..24 (below the column count)
// with a caption in row 0 and a width that is not hidden; column k prints
// field k.
QVector<ReportColumn> gridReportColumns(const QStringList &captions, const QVector<int> &widthsTwips,
                                        const QVector<int> &fieldTypes);

} // namespace tess
