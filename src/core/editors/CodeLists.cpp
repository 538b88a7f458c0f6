#include "CodeLists.h"

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/data/Recordset.h"
#include "core/lists/GroupHierarchy.h"

namespace tess {

namespace CodeLists {

DataStatus groups(DataGateway &gateway, const QString &table, QVector<CodeItem> *out)
{
    out->clear();
    Recordset rs;
    const DataStatus st = gateway.openRecordset(rs, QStringLiteral("select * from ") + table);
    if (!st)
        return st;
    QVector<GroupRow> rows;
    for (int i = 0; i < rs.recordCount(); ++i) {
        rs.setAbsolutePosition(i + 1);
        rows.push_back({wholeOrZero(rs.value(QStringLiteral("GroupID"))), nullToEmpty(rs.value(QStringLiteral("GroupName"))),
                        wholeOrZero(rs.value(QStringLiteral("Parent")))});
    }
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
        rs.setAbsolutePosition(i + 1);
        out->push_back({wholeOrZero(rs.value(QStringLiteral("PKey"))), nullToEmpty(rs.value(textColumn))});
    }
    return st;
}

DataStatus codes(DataGateway &gateway, const QString &table, const QString &textColumn, QVector<CodeItem> *out)
{
    return codesOfQuery(gateway, QStringLiteral("select * from ") + table, textColumn, out);
}

} // namespace CodeLists

} // namespace tess
