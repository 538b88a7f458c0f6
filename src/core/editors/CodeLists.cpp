/*
 * Fills the editors' choice lists from database tables. Group tables go through ListQueries and
 * hierarchyOrder, so groups come out in tree order with GroupID as the value. Code tables are
 * opened as a recordset and read row by row, each row giving PKey as the value and the named text
 * column as the shown text. Each function clears `out` first, so a failing query leaves an empty
 * list beside its failure status.
 */
#include "CodeLists.h"

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/data/Recordset.h"
#include "core/lists/GroupHierarchy.h"
#include "core/lists/ListQueries.h"

namespace tess {

namespace CodeLists {

DataStatus groups(DataGateway &gateway, const QString &table, QVector<CodeItem> *out)
{
    out->clear();
    QVector<GroupRow> rows;
    const DataStatus st = ListQueries::groupRows(gateway, table, &rows);
    if (!st)
        return st;
    for (const OrderedGroup &g : hierarchyOrder(rows))
        out->push_back({g.groupId, g.name});
    return st;
}

DataStatus codesOfQuery(DataGateway &gateway, const QString &query, const QString &textColumn, QVector<CodeItem> *out)
{
    out->clear();
    Recordset rs;
    const DataStatus st = gateway.openRecordset(rs, query);
    if (!st)
        return st;
    for (int i = 0; i < rs.recordCount(); ++i) {
        // Recordset positions count from 1, so i + 1 visits rows 1 to recordCount() in the order
        // read.
        rs.setAbsolutePosition(i + 1);
        out->push_back({wholeOrZero(rs.value(QStringLiteral("PKey"))), nullToEmpty(rs.value(textColumn))});
    }
    return st;
}

DataStatus codes(DataGateway &gateway, const QString &table, const QString &textColumn, QVector<CodeItem> *out)
{
    return codesOfQuery(gateway, QStringLiteral("select * from ") + table, textColumn, out);
}

DataStatus codesByKey(DataGateway &gateway, const QString &table, const QString &textColumn, QVector<CodeItem> *out)
{
    // Ordering by PKey makes the list the same whatever order the table's rows are read in.
    return codesOfQuery(gateway,
                        QStringLiteral("select PKey, ") + textColumn + QStringLiteral(" from ") + table
                            + QStringLiteral(" order by PKey"),
                        textColumn, out);
}

} // namespace CodeLists

} // namespace tess
