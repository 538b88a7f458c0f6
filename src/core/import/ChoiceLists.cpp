/*
 * Fills the choice lists of the import windows with key-and-text pairs read through the gateway.
 * Both functions clear `out` first, so on a failure the caller gets an empty list along with the
 * failing status.
 */
#include "ChoiceLists.h"

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/data/Recordset.h"
#include "core/lists/GroupHierarchy.h"
#include "core/lists/ListQueries.h"

namespace tess::ChoiceLists {

DataStatus groups(DataGateway &gateway, const QString &table, QVector<Choice> *out)
{
    out->clear();
    QVector<GroupRow> rows;
    const DataStatus st = ListQueries::groupRows(gateway, table, &rows);
    if (!st)
        return st;
    // hierarchyOrder puts the group rows into tree order; only the id and the name are kept.
    for (const OrderedGroup &g : hierarchyOrder(rows))
        out->append({g.groupId, g.name});
    return st;
}

DataStatus lookup(DataGateway &gateway, const QString &table, const QString &textColumn, QVector<Choice> *out)
{
    out->clear();
    Recordset rs;
    // table and textColumn are spliced into the SQL as they stand, so callers pass fixed table and
    // column names.
    const DataStatus st =
        gateway.openRecordset(rs, QStringLiteral("select PKey, ") + textColumn + QStringLiteral(" from ") + table
                                      + QStringLiteral(" order by PKey"));
    if (!st)
        return st;
    for (rs.moveFirst(); !rs.isEof(); rs.moveNext())
        out->append({wholeOrZero(rs.value(0)), nullToEmpty(rs.value(1))});
    return st;
}

} // namespace tess::ChoiceLists
