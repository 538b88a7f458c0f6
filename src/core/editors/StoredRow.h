#pragma once

#include "core/data/DataError.h"
#include "core/data/Recordset.h"

#include <functional>

namespace tess {

class DataGateway;

// The one row of a main table that an editor's store read, or started
// new, and writes back. It is kept as read, so a save that meets the row
// changed meanwhile fails with the gateway's conflict.
class StoredRow
{
public:
    // `table` as the stamp protocol names it ("document"); `noun` names the
    // record in the message of a save whose row cannot be found again.
    StoredRow(QString table, QString noun);

    // Reads row `key`; a key of 0 or one no row has adds a new row.
    // `prepare` runs on every read before a new row is added (the web
    // database leaves a column out that the row is written with).
    DataStatus open(DataGateway &gateway, qint64 key, const std::function<void(Recordset &)> &prepare = {});
    bool hasRow() const;
    bool isNew() const { return key() <= 0; }
    // The key of the row read or saved last (0 while new).
    qint64 key() const;

    QVariant value(const QString &field) const { return hasRow() ? m_rs.value(field) : QVariant(); }
    void setValue(const QString &field, const QVariant &value) { m_rs.setValue(field, value); }
    Recordset &recordset() { return m_rs; }

    // Writes the row (InsertProtocol: UserRecord = `userKey`, the key
    // learnt) and, when the key came from the stamp query, reads it again
    // so that the next save updates it instead of adding another. Meant to
    // run inside the caller's unit of work.
    DataStatus save(DataGateway &gateway, int userKey, int *key);

    // "Keep mine" after another program changed the row: reads it as it is
    // stored now and carries the values changed here over, so the next save
    // writes them over the record as it is (a normal update, not a
    // conflict). `*gone` tells that no row has the key any more; the row
    // held is then left as it was.
    DataStatus takeStoredAsBase(DataGateway &gateway, bool *gone);
    // The row was deleted by another program: the values held become a new
    // row without a key, which the next save adds.
    DataStatus becomeNew(DataGateway &gateway);

private:
    DataStatus read(DataGateway &gateway, qint64 key);

    QString m_table;
    QString m_noun;
    std::function<void(Recordset &)> m_prepare;
    Recordset m_rs;
};

} // namespace tess
