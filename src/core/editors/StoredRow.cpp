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
    if (st && *key <= 0)
        st = DataStatus::failure(DataErrorCode::StampNotFound,
                                 QStringLiteral("The %1 was not found after saving.").arg(m_noun));
    if (st && m_rs.value(QStringLiteral("PKey")).isNull()) {
        st = read(gateway, *key);
        if (st && m_rs.recordCount() > 0)
            m_rs.moveFirst();
    }
    return st;
}

} // namespace tess
