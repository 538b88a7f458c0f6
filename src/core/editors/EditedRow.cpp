/*
 * Opens one row of a table by its PKey through the gateway into a Recordset, adding a new row when
 * none matches; key() and hasRow() then read that recordset.
 */
#include "EditedRow.h"

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"

namespace tess {

DataStatus EditedRow::open(DataGateway &gateway, const QString &table, qint64 key, bool *found)
{
    *found = false;
    // Starting from an empty recordset keeps no row of an earlier open around.
    m_rs = Recordset();
    // A negative key is clamped to 0 before it goes into the query.
    const DataStatus st = gateway.openRecordset(
        m_rs, QStringLiteral("select * from %1 where PKey=%2").arg(table).arg(qMax<qint64>(0, key)));
    if (!st)
        return st;
    if (m_rs.recordCount() == 0) {
        m_rs.addNew();
        return st;
    }
    m_rs.moveFirst();
    *found = true;
    return st;
}

qint64 EditedRow::key() const
{
    if (!hasRow() || m_rs.recordCount() == 0)
        return 0;
    return wholeOrZero(m_rs.value(QStringLiteral("PKey")));
}

bool EditedRow::hasRow() const
{
    return m_rs.isOpen() && m_rs.currentRowIndex() >= 0;
}

} // namespace tess
