/*
 * Hands out empty recordsets with a table's columns, caching one per table name so each table is
 * queried once.
 */
#include "NewRows.h"

#include "core/data/DataGateway.h"

namespace tess {

DataStatus NewRows::open(DataGateway &gateway, const QString &table, Recordset *rs)
{
    auto it = m_empty.find(table);
    if (it == m_empty.end()) {
        Recordset empty;
        const DataStatus st =
            gateway.openRecordset(empty, QStringLiteral("select * from ") + table + QStringLiteral(" where PKey=0"));
        if (!st)
            return st;
        // Such results are returned as they are and not cached, so the next call queries again.
        if (!empty.isOpen() || empty.recordCount() > 0) { // a stray row with key 0: not a shape to copy
            *rs = std::move(empty);
            return st;
        }
        it = m_empty.emplace(table, std::move(empty)).first;
    }
    *rs = it->second.clone();
    return DataStatus::success();
}

} // namespace tess
