/*
 * Runs the list windows' SQL through a DataGateway and returns results through out parameters.
 * Every open goes through the local open helper, which turns a DataError into a failing
 * DataStatus. The calls that edit or read row by row catch it as well, so no function here lets
 * that exception out. Key conditions are built by appending numbers to the caller's select.
 */
#include "ListQueries.h"

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/data/Recordset.h"
#include "core/lists/WhereBuilder.h"

namespace tess::ListQueries {

namespace {

DataStatus open(DataGateway &gateway, Recordset &rs, const QString &sql)
{
    // Catches only DataError; the error's number and description go into the failure status.
    try {
        return gateway.openRecordset(rs, sql);
    } catch (const DataError &e) {
        return DataStatus::failure(e.number(), e.description());
    }
}

// The leading space lets it be appended straight after a select; key 42 gives " where PKey=42".
QString keyCondition(qint64 key) { return QStringLiteral(" where PKey=") + QString::number(key); }

} // namespace

DataStatus openRows(DataGateway &gateway, const QString &sql, Recordset *out) { return open(gateway, *out, sql); }

DataStatus openRowsOfKeys(DataGateway &gateway, const QString &select, const QString &wherePart,
                          const QString &filter, const QVector<qint64> &keys, Recordset *out)
{
    QStringList numbers;
    numbers.reserve(keys.size());
    for (qint64 key : keys)
        numbers << QString::number(key);
    // No key matches no row, and "in ()" is no SQL.
    const QString inKeys = QStringLiteral("PKey IN (") + (numbers.isEmpty() ? QStringLiteral("NULL") : numbers.join(QLatin1Char(',')))
                         + QLatin1Char(')');
    const QString trimmed = filter.trimmed();
    // Keys {3, 7} with filter "Done=0" give "(Done=0) AND PKey IN (3,7)", and a blank filter
    // leaves just the IN part. The parentheses keep an OR inside the filter from escaping the key
    // condition.
    const QString condition = trimmed.isEmpty() ? inKeys : QLatin1Char('(') + trimmed + QStringLiteral(") AND ") + inKeys;
    return open(gateway, *out, WhereBuilder::listQuery(select, wherePart, condition));
}

DataStatus openRow(DataGateway &gateway, const QString &select, qint64 key, Recordset *out)
{
    return open(gateway, *out, select + keyCondition(key));
}

DataStatus setGroup(DataGateway &gateway, const QString &table, qint64 key, const QString &field, qint64 group)
{
    Recordset rs;
    DataStatus st = open(gateway, rs, QStringLiteral("select * from ") + table + keyCondition(key));
    // A failed open returns its failure; a missing record returns the open's success status
    // without saving anything.
    if (!st || rs.recordCount() == 0)
        return st;
    try {
        rs.moveFirst();
        rs.setValue(field, group);
        return gateway.saveRecordset(rs);
    } catch (const DataError &e) {
        return DataStatus::failure(e.number(), e.description());
    }
}

DataStatus firstKey(DataGateway &gateway, const QString &select, const QString &condition, qint64 *key)
{
    *key = 0;
    Recordset rs;
    const DataStatus st = open(gateway, rs, select + QStringLiteral(" where ") + condition);
    // key was zeroed first, so a failed open and an empty result both leave 0. Only column 0 of
    // row 0 is read, whatever the select names it.
    if (st && rs.recordCount() > 0)
        *key = wholeOrZero(rs.valueAt(0, 0));
    return st;
}

DataStatus categoryOf(DataGateway &gateway, const QString &table, qint64 key, qint64 *category, bool *found)
{
    *category = 0;
    *found = false;
    Recordset rs;
    const DataStatus st = open(gateway, rs, QStringLiteral("select categories from ") + table + keyCondition(key));
    // found is true whenever the row exists, whatever its categories value holds.
    if (st && rs.recordCount() > 0) {
        *found = true;
        *category = wholeOrZero(rs.valueAt(0, 0));
    }
    return st;
}

DataStatus groupRows(DataGateway &gateway, const QString &groupTable, QVector<GroupRow> *out)
{
    out->clear();
    Recordset rs;
    const DataStatus st = open(gateway, rs, QStringLiteral("select GroupID, GroupName, Parent from ") + groupTable);
    if (!st)
        return st;
    for (int r = 0; r < rs.recordCount(); ++r)
        out->push_back({wholeOrZero(rs.valueAt(r, 0)), nullToEmpty(rs.valueAt(r, 1)), wholeOrZero(rs.valueAt(r, 2))});
    return st;
}

DataStatus listEntries(DataGateway &gateway, const QString &query, const QString &textColumn,
                       QVector<QPair<QString, qint64>> *out)
{
    out->clear();
    Recordset rs;
    const DataStatus st = open(gateway, rs, query);
    if (!st)
        return st;
    try {
        for (int i = 0; i < rs.recordCount(); ++i) {
            // Positions are 1-based here, so row i is position i + 1. The text and key columns are
            // then read by name, the key from the column pKey.
            rs.setAbsolutePosition(i + 1);
            out->append({nullToEmpty(rs.value(textColumn)), wholeOrZero(rs.value(QStringLiteral("pKey")))});
        }
    } catch (const DataError &e) {
        return DataStatus::failure(e.number(), e.description());
    }
    return st;
}

DataStatus recordName(DataGateway &gateway, RecordKind kind, qint64 key, QString *out)
{
    out->clear();
    QString sql;
    // Any kind other than Person and Company falls through to the Project select.
    if (kind == RecordKind::Person)
        sql = QStringLiteral("select FirstName,LastName from Person");
    else if (kind == RecordKind::Company)
        sql = QStringLiteral("select CompanyName,FullName from Company");
    else
        sql = QStringLiteral("select ProjectName,PrFullName from Project");
    Recordset rs;
    const DataStatus st = open(gateway, rs, sql + keyCondition(key));
    if (!st || rs.recordCount() == 0)
        return st;
    *out = nullToEmpty(rs.valueAt(0, 0));
    // Only a person joins two columns, so "Ann" and "Lee" give "Ann Lee". A company or project
    // shows only its first column, CompanyName or ProjectName.
    if (kind == RecordKind::Person)
        *out += QLatin1Char(' ') + nullToEmpty(rs.valueAt(0, 1));
    return st;
}

} // namespace tess::ListQueries
