/*
 * Holds one main-table row in a Recordset. open() reads it by PKey or adds a new row, and save()
 * writes it through InsertProtocol, reading it again when the key was only learnt afterwards.
 * takeStoredAsBase() and becomeNew() rebuild the recordset after another program's change or
 * deletion. Every read goes through read(), which reruns the prepare callback kept from the last
 * open().
 */
#include "StoredRow.h"

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/data/InsertProtocol.h"

namespace tess {

StoredRow::StoredRow(QString table, QString noun) : m_table(std::move(table)), m_noun(std::move(noun)) {}

DataStatus StoredRow::read(DataGateway &gateway, qint64 key)
{
    m_rs = Recordset();
    const DataStatus st = gateway.openRecordset(
        m_rs, QStringLiteral("select * from ") + m_table + QStringLiteral(" where PKey=") + QString::number(qMax<qint64>(0, key)));
    // prepare also runs on the reads that save, takeStoredAsBase and becomeNew make, before any
    // addNew.
    if (st && m_prepare)
        m_prepare(m_rs);
    return st;
}

DataStatus StoredRow::open(DataGateway &gateway, qint64 key, const std::function<void(Recordset &)> &prepare)
{
    m_prepare = prepare;
    const DataStatus st = read(gateway, key);
    if (!st)
        return st;
    // A key of 0 or less always gets a new row, whatever the read returned.
    if (key <= 0 || m_rs.recordCount() == 0)
        m_rs.addNew();
    else
        m_rs.moveFirst();
    return st;
}

bool StoredRow::hasRow() const { return m_rs.isOpen() && m_rs.recordCount() > 0 && m_rs.currentRowIndex() >= 0; }

qint64 StoredRow::key() const { return hasRow() ? wholeOrZero(m_rs.value(QStringLiteral("PKey"))) : 0; }

DataStatus StoredRow::save(DataGateway &gateway, int userKey, int *key)
{
    *key = 0;
    if (!hasRow())
        return DataStatus::failure(DataErrorCode::NoCurrentRecord, QStringLiteral("There is no %1 to save.").arg(m_noun));
    DataStatus st = InsertProtocol::saveRecord(gateway, m_rs, m_table, userKey, key);
    // A save that succeeds without a positive key becomes a StampNotFound failure.
    if (st && *key <= 0)
        st = DataStatus::failure(DataErrorCode::StampNotFound,
                                 QStringLiteral("The %1 was not found after saving.").arg(m_noun));
    // A still-null PKey means the held row never received its key; reading it again by the learnt
    // key makes the next save an update instead of a second insert.
    if (st && m_rs.value(QStringLiteral("PKey")).isNull()) {
        st = read(gateway, *key);
        if (st && m_rs.recordCount() > 0)
            m_rs.moveFirst();
    }
    return st;
}

DataStatus StoredRow::takeStoredAsBase(DataGateway &gateway, bool *gone)
{
    *gone = false;
    const qint64 stored = key();
    if (stored <= 0)
        return DataStatus::success();
    // The held recordset is moved aside; after a failed read or a vanished row it is moved back
    // unchanged.
    Recordset mine = std::move(m_rs);
    const int mineRow = mine.currentRowIndex();
    DataStatus st = read(gateway, stored);
    if (st && m_rs.recordCount() == 0)
        *gone = true;
    if (!st || *gone) {
        m_rs = std::move(mine);
        return st;
    }
    m_rs.moveFirst();
    if (mineRow < 0)
        return st;
    const Recordset::Row &row = mine.rows()[size_t(mineRow)];
    if (row.original.isEmpty())
        return st; // nothing changed here yet: the save assigns it all
    try {
        for (int i = 0; i < mine.fieldCount(); ++i) {
            // Only fields changed here since they were read, and that the fresh read also has, are
            // carried over; a name changed here and a phone changed elsewhere both survive.
            if (row.values.at(i) != row.original.at(i) && m_rs.hasField(mine.field(i).name))
                m_rs.setValue(mine.field(i).name, row.values.at(i));
        }
    } catch (const DataError &e) {
        // A failing setValue leaves the fresh read with only the values carried so far.
        return DataStatus::failure(e.number(), e.description());
    }
    return st;
}

DataStatus StoredRow::becomeNew(DataGateway &gateway)
{
    if (!hasRow())
        return DataStatus::failure(DataErrorCode::NoCurrentRecord, QStringLiteral("There is no %1 to save.").arg(m_noun));
    Recordset mine = std::move(m_rs);
    const DataStatus st = read(gateway, 0);
    if (!st) {
        m_rs = std::move(mine);
        return st;
    }
    m_rs.addNew();
    try {
        for (int i = 0; i < mine.fieldCount(); ++i) {
            const FieldInfo &f = mine.field(i);
            // The key and the stamps are the new row's own.
            if (f.isKey || f.isAutoIncrement || f.name.compare(QLatin1String("PKey"), Qt::CaseInsensitive) == 0
                || !m_rs.hasField(f.name))
                continue;
            const QVariant v = mine.value(i);
            // Null values are skipped, so those fields stay as addNew left them.
            if (!v.isNull())
                m_rs.setValue(f.name, v);
        }
    } catch (const DataError &e) {
        return DataStatus::failure(e.number(), e.description());
    }
    return st;
}

} // namespace tess
