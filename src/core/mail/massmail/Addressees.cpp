/*
 * Looks up one person or company by primary key and fills an Addressee with a display name and an
 * email address. Both lookups go through readRow, which resets the output, runs the select with
 * the key appended and sets found only when a row came back; name and email are read from that
 * current row only when found is set.
 */
#include "Addressees.h"

#include "Salutation.h"

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"

namespace tess {

namespace Addressees {

namespace {

// Opens `select` + key; the first row, when there is one, is current.
DataStatus readRow(DataGateway &gateway, const QString &select, qint64 key, Recordset *rs, Addressee *out)
{
    *out = Addressee();
    // The key is appended as a decimal number to a select that ends in "PKey=", so no quoting is
    // needed.
    const DataStatus st = gateway.openRecordset(*rs, select + QString::number(key));
    if (st && rs->recordCount() > 0) {
        rs->moveFirst();
        out->found = true;
    }
    return st;
}

QString text(const Recordset &rs, const char *field) { return nullToEmpty(rs.value(QLatin1String(field))); }

} // namespace

DataStatus person(DataGateway &gateway, qint64 key, Addressee *out)
{
    Recordset rs;
    const DataStatus st = readRow(
        gateway, QStringLiteral("select FirstName,MiddleName,LastName,EmailAddress from Person where PKey="), key, &rs, out);
    // A failed open or an empty result returns the status with out still reset, so name and email
    // stay empty.
    if (!out->found)
        return st;
    // The title part is passed empty, so a person's title never becomes part of the name.
    out->name = PersonName{QString(), text(rs, "FirstName"), text(rs, "MiddleName"), text(rs, "LastName")}.full();
    out->email = text(rs, "EmailAddress");
    return st;
}

DataStatus company(DataGateway &gateway, qint64 key, Addressee *out)
{
    Recordset rs;
    const DataStatus st =
        readRow(gateway, QStringLiteral("select CompanyName,FullName,Email from Company where PKey="), key, &rs, out);
    if (!out->found)
        return st;
    const QString full = text(rs, "FullName");
    out->name = full.isEmpty() ? text(rs, "CompanyName") : full;
    out->email = text(rs, "Email");
    return st;
}

} // namespace Addressees

} // namespace tess
