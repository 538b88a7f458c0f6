/*
 * Gives typed reads of the stored row's fields and assigns many fields at once. It also saves the
 * row and the caller's child rows inside one gateway transaction, so both are stored or neither
 * is.
 */
#include "PartyRow.h"

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"

namespace tess {

QString PartyRow::text(const QString &field) const { return nullToEmpty(value(field)); }
qint64 PartyRow::whole(const QString &field) const { return wholeOrZero(value(field)); }
double PartyRow::number(const QString &field) const { return numberOrZero(value(field)); }

DataStatus PartyRow::assign(const QVector<QPair<QString, QVariant>> &values)
{
    if (!hasRow())
        return DataStatus::failure(DataErrorCode::NoCurrentRecord, QStringLiteral("There is no record to save."));
    try {
        for (const auto &[field, v] : values)
            setValue(field, v);
    } catch (const DataError &e) {
        // A column that rejects a value throws DataError, which becomes the failed status; fields
        // set before it keep their new values.
        return DataStatus::failure(e.number(), e.description());
    }
    return DataStatus::success();
}

DataStatus PartyRow::saveAgain(DataGateway &gateway)
{
    return recordset().hasPendingChanges() ? gateway.saveRecordset(recordset()) : DataStatus::success();
}

DataStatus PartyRow::saveInUnit(DataGateway &gateway, int userKey, bool writeRow, const RowWriter &rows, int *key)
{
    *key = int(this->key());
    const bool isNew = this->isNew();
    DataGateway::Transaction unit(gateway);
    DataStatus st = unit.status();
    // A new row is always written, since the child rows need its key; an existing one only when
    // writeRow, while the rows still run with its current key.
    if (st && (isNew || writeRow))
        st = save(gateway, userKey, key);
    if (st && rows)
        st = rows(gateway, *key);
    if (st)
        st = unit.commit();
    // On any failure the reported key is 0, also for a row that already existed.
    if (!st)
        *key = 0;
    return st;
}

} // namespace tess
