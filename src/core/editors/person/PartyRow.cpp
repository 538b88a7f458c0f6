/*
 * Keeps one record of a party table open for an editor. open loads the row for a key or starts a
 * new one, the readers give its fields with null as empty or 0, assign sets fields, and save
 * stores the row through InsertProtocol. saveInUnit wraps that save and any dependent rows in one
 * transaction, so the rows get the key of the saved record.
 */
#include "PartyRow.h"

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/data/InsertProtocol.h"

namespace tess {

namespace {

QString selectByKey(const QString &table, qint64 key)
{
    return QStringLiteral("select * from ") + table + QStringLiteral(" where PKey=") + QString::number(key);
}

} // namespace

DataStatus PartyRow::open(DataGateway &gateway, qint64 key)
{
    m_rs = Recordset();
    // A negative key is queried as 0. When no row is found or the key is 0 or less, a new row is
    // added, so a successful open always leaves a row to edit.
    const DataStatus st = gateway.openRecordset(m_rs, selectByKey(m_table, qMax<qint64>(0, key)));
    if (!st)
        return st;
    if (key <= 0 || m_rs.recordCount() == 0)
        m_rs.addNew();
    else
        m_rs.moveFirst();
    return st;
}

bool PartyRow::isOpen() const { return m_rs.isOpen() && m_rs.currentRowIndex() >= 0; }

bool PartyRow::isNew() const
{
    // A closed row counts as new, so key() gives 0 for it.
    return !isOpen() || m_rs.rows()[size_t(m_rs.currentRowIndex())].state == RowState::New;
}

qint64 PartyRow::key() const { return isOpen() && !isNew() ? wholeOrZero(value(QStringLiteral("PKey"))) : 0; }

QVariant PartyRow::value(const QString &field) const { return isOpen() ? m_rs.value(field) : QVariant(); }
QString PartyRow::text(const QString &field) const { return nullToEmpty(value(field)); }
qint64 PartyRow::whole(const QString &field) const { return wholeOrZero(value(field)); }
double PartyRow::number(const QString &field) const { return numberOrZero(value(field)); }

DataStatus PartyRow::assign(const QVector<QPair<QString, QVariant>> &values)
{
    if (!isOpen())
        return DataStatus::failure(DataErrorCode::NoCurrentRecord, QStringLiteral("There is no record to save."));
    try {
        for (const auto &[field, v] : values)
            m_rs.setValue(field, v);
    } catch (const DataError &e) {
        return DataStatus::failure(e.number(), e.description());
    }
    return DataStatus::success();
}

DataStatus PartyRow::save(DataGateway &gateway, int userKey, int *key)
{
    if (!isOpen())
        return DataStatus::failure(DataErrorCode::NoCurrentRecord, QStringLiteral("There is no record to save."));
    // key receives the stored record's key; a success that still yields no key above 0 becomes a
    // failure.
    DataStatus st = InsertProtocol::saveRecord(gateway, m_rs, m_table, userKey, key);
    if (st && *key <= 0)
        st = DataStatus::failure(DataErrorCode::StampNotFound, QStringLiteral("The record was not found after saving."));
    if (st && m_rs.value(QStringLiteral("PKey")).isNull()) {
        // The key came from the stamp query: read the row again so the
        // next save updates it instead of adding another.
        m_rs = Recordset();
        st = gateway.openRecordset(m_rs, selectByKey(m_table, *key));
        if (st)
            m_rs.moveFirst();
    }
    return st;
}

DataStatus PartyRow::saveAgain(DataGateway &gateway)
{
    return m_rs.hasPendingChanges() ? gateway.saveRecordset(m_rs) : DataStatus::success();
}

DataStatus PartyRow::saveInUnit(DataGateway &gateway, int userKey, bool writeRow, const RowWriter &rows, int *key)
{
    *key = int(this->key());
    const bool isNew = this->isNew();
    // The transaction begins before anything is written; if it cannot start, nothing runs.
    DataGateway::Transaction unit(gateway);
    DataStatus st = unit.status();
    if (st && (isNew || writeRow))
        st = save(gateway, userKey, key);
    if (st && rows)
        st = rows(gateway, *key);
    if (st)
        st = unit.commit();
    // On any failure key becomes 0, even for an existing record, and commit is not reached.
    if (!st)
        *key = 0;
    return st;
}

} // namespace tess
