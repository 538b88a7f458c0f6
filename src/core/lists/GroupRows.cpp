/*
 * Writes rows of a group-like table through the data gateway. add opens a recordset, fills a new
 * row and lets the insert protocol save it and report its GroupID. rename loads the row by id and
 * saves the changed name and parent. Data errors thrown while a row is filled become failure
 * statuses.
 */
#include "GroupRows.h"

#include "core/data/DataGateway.h"
#include "core/data/InsertProtocol.h"
#include "core/data/Recordset.h"

#include <QDateTime>

namespace tess {

DataStatus GroupRows::add(DataGateway &gateway, const QString &table, const QString &name, qint64 parent,
                          int userKey, int *groupId)
{
    *groupId = 0;
    // The id is cleared first, so a failure leaves 0 rather than an earlier value.
    Recordset rs;
    // The query serves to get a recordset of the table's columns on which addNew can start a row.
    DataStatus st = gateway.openRecordset(rs, QStringLiteral("select * from ") + table + QStringLiteral(" where GroupID=0"));
    if (!st)
        return st;
    try {
        rs.addNew();
        rs.setValue(QStringLiteral("GroupName"), name);
        rs.setValue(QStringLiteral("Parent"), parent);
        rs.setValue(QStringLiteral("TimeRecord"), QDateTime::currentDateTime());
        rs.setValue(QStringLiteral("UserRecord"), userKey);
        return InsertProtocol::saveNewGroupRow(gateway, rs, table, groupId);
    } catch (const DataError &e) {
        return DataStatus::failure(e.number(), e.description());
    }
}

DataStatus GroupRows::rename(DataGateway &gateway, const QString &table, qint64 groupId, const QString &name,
                             qint64 parent)
{
    Recordset rs;
    DataStatus st = gateway.openRecordset(rs, QStringLiteral("select * from ") + table + QStringLiteral(" where GroupID=")
                                                  + QString::number(groupId));
    // A missing row returns the open status unchanged, which is a success, so nothing is written.
    if (!st || rs.recordCount() == 0)
        return st;
    try {
        rs.moveFirst();
        rs.setValue(QStringLiteral("GroupName"), name);
        rs.setValue(QStringLiteral("Parent"), parent);
        // code is set to 1 on each rename, together with the new values.
        rs.setValue(QStringLiteral("code"), 1);
        return gateway.saveRecordset(rs);
    } catch (const DataError &e) {
        return DataStatus::failure(e.number(), e.description());
    }
}

} // namespace tess
