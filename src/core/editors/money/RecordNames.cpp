/*
 * Turns linked keys into the names the editors show. Each method builds a select ending in
 * "PKey=", readRow appends the key, opens the query and moves to its first row, and the method
 * then builds the name from the fields. Keys of 0 or less are never read, and status, when given,
 * receives the outcome of the read.
 */
#include "RecordNames.h"

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/data/Recordset.h"

namespace tess {

namespace {

// The first row of `sql` for a key above 0; false when there is none.
bool readRow(DataGateway &gateway, Recordset &rs, qint64 key, const QString &sql, DataStatus *status)
{
    // status is set first, so a key of 0 or less reports success with an empty name instead of
    // leaving an earlier value.
    if (status)
        *status = DataStatus::success();
    if (key <= 0)
        return false;
    const DataStatus st = gateway.openRecordset(rs, sql + QString::number(key));
    if (status)
        *status = st;
    if (!st || rs.recordCount() == 0)
        return false;
    rs.moveFirst();
    return true;
}

QString text(const Recordset &rs, const char *field)
{
    return nullToEmpty(rs.value(QString::fromLatin1(field)));
}

} // namespace

QString RecordNames::company(DataGateway &gateway, qint64 key, DataStatus *status)
{
    Recordset rs;
    if (!readRow(gateway, rs, key, QStringLiteral("select CompanyName,FullName from Company where PKey="), status))
        return {};
    const QString full = text(rs, "FullName");
    // A FullName made only of blanks is not empty, so it is returned as it is.
    return full.isEmpty() ? text(rs, "CompanyName") : full;
}

QString RecordNames::person(DataGateway &gateway, qint64 key, bool preferFullname, DataStatus *status)
{
    Recordset rs;
    if (!readRow(gateway, rs, key,
                 QStringLiteral("select FirstName,MiddleName,LastName,FullName from Person where PKey="), status))
        return {};
    const QString full = text(rs, "FullName");
    // Unlike company(), a FullName made only of blanks counts as empty here.
    if (preferFullname && !full.trimmed().isEmpty())
        return full;
    const QString first = text(rs, "FirstName");
    const QString middle = text(rs, "MiddleName");
    const QString last = text(rs, "LastName");
    // With no name parts at all the result is empty rather than a lone blank. FirstName "Ann", no
    // MiddleName and LastName "Lee" give "Ann Lee"; with MiddleName "B" the result is "Ann B Lee".
    if ((first + middle + last).trimmed().isEmpty())
        return {};
    return middle.isEmpty() ? first + QLatin1Char(' ') + last
                            : first + QLatin1Char(' ') + middle + QLatin1Char(' ') + last;
}

QString RecordNames::task(DataGateway &gateway, qint64 key, DataStatus *status)
{
    Recordset rs;
    if (!readRow(gateway, rs, key, QStringLiteral("select * from ProjTaskName where PKey="), status))
        return {};
    return text(rs, "TaskName");
}

QString RecordNames::account(DataGateway &gateway, qint64 key, QString *currency, DataStatus *status)
{
    Recordset rs;
    // currency is cleared first, so a missing record or a failed read leaves it empty along with
    // the name.
    if (currency)
        currency->clear();
    if (!readRow(gateway, rs, key, QStringLiteral("select AccountName,CurrencyName from MonAccount where PKey="),
                 status))
        return {};
    if (currency)
        *currency = text(rs, "CurrencyName");
    return text(rs, "AccountName");
}

} // namespace tess
