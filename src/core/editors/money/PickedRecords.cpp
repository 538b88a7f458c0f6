/*
 * Reads the fields that a picked record puts into an editor. Each public function fixes a select
 * list and a table, and firstRow appends a where clause on the key and copies the first row's
 * values, in select order, into a PickedRow. codes instead reads a whole code table into text and
 * key pairs for a list.
 */
#include "PickedRecords.h"

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/data/Recordset.h"

namespace tess::PickedRecords {

namespace {

// The key is appended as a plain number. status carries the gateway's result, and found stays
// false both on failure and when no row has the key, so callers check found before using at().
// Values are copied by field position, so at(0) is the first column of the select.
PickedRow firstRow(DataGateway &gateway, const QString &select, const QString &keyColumn, qint64 key)
{
    PickedRow out;
    Recordset rs;
    out.status = gateway.openRecordset(rs, select + QStringLiteral(" where ") + keyColumn + QLatin1Char('=')
                                               + QString::number(key));
    if (!out.status || rs.recordCount() == 0)
        return out;
    rs.moveFirst();
    out.found = true;
    for (int c = 0; c < rs.fieldCount(); ++c)
        out.values.append(rs.value(c));
    return out;
}

PickedRow byKey(DataGateway &gateway, const char *select, qint64 key)
{
    // All lookups except accountOnHand match on PKey.
    return firstRow(gateway, QLatin1String(select), QStringLiteral("PKey"), key);
}

} // namespace

PickedRow account(DataGateway &gateway, qint64 key)
{
    return byKey(gateway, "select AccountName,CurrencyName from MonAccount", key);
}

PickedRow taskName(DataGateway &gateway, qint64 key)
{
    return byKey(gateway, "select TaskName from ProjTaskName", key);
}

PickedRow taskInProject(DataGateway &gateway, qint64 key)
{
    return byKey(gateway, "select ProjectName,TskName from TaskList", key);
}

PickedRow taskDates(DataGateway &gateway, qint64 key)
{
    return byKey(gateway, "select StartDate,DeliveryDate from Task", key);
}

PickedRow document(DataGateway &gateway, qint64 key)
{
    return byKey(gateway, "select DocumentName,DateCreate from Document", key);
}

PickedRow material(DataGateway &gateway, qint64 key)
{
    return byKey(gateway, "select MaterialName,MUnit,Cost,SalesPrice from Material", key);
}

PickedRow personName(DataGateway &gateway, qint64 key)
{
    return byKey(gateway, "select FirstName,LastName from Person", key);
}

PickedRow company(DataGateway &gateway, qint64 key)
{
    return byKey(gateway, "select CompanyName,FullName from Company", key);
}

PickedRow accountOnHand(DataGateway &gateway, qint64 key)
{
    // The on-hand view is matched on AccountKey instead of PKey.
    return firstRow(gateway, QStringLiteral("select SumofAmount from MonAccountOnHand"), QStringLiteral("AccountKey"),
                    key);
}

PickedRow codes(DataGateway &gateway, const QString &table, const QString &textColumn,
                QVector<QPair<QString, int>> *entries)
{
    PickedRow out;
    // entries is cleared before the read, so a failed open leaves it empty.
    entries->clear();
    Recordset rs;
    out.status = gateway.openRecordset(rs, QStringLiteral("select * from ") + table);
    if (!out.status)
        return out;
    out.found = rs.recordCount() > 0;
    // Positions here run from 1 to recordCount. Each entry pairs the text column, with null as
    // empty, with pKey as a whole number, or 0 when it is not one.
    for (int i = 1; i <= rs.recordCount(); ++i) {
        rs.setAbsolutePosition(i);
        entries->append({nullToEmpty(rs.value(textColumn)), wholeOrZero(rs.value(QStringLiteral("pKey")))});
    }
    return out;
}

} // namespace tess::PickedRecords
