/*
 * Looks up the display names of a project's client company and manager person by key.
 */
#include "ProjectNames.h"

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/data/Recordset.h"

namespace tess::ProjectNames {

namespace {

// The first row of `sql` + key, or none for a key of 0.
DataStatus readRow(DataGateway &gateway, const QString &sql, qint64 key, Recordset *rs)
{
    // The recordset is then never opened, which is why the callers check isOpen().
    if (key <= 0)
        return DataStatus::success();
    return gateway.openRecordset(*rs, sql + QString::number(key));
}

} // namespace

DataStatus client(DataGateway &gateway, qint64 company, QString *out)
{
    out->clear();
    Recordset rs;
    const DataStatus st =
        readRow(gateway, QStringLiteral("select CompanyName,FullName from Company where PKey="), company, &rs);
    // A failed read or a missing row leaves out empty.
    if (st && rs.isOpen() && rs.recordCount() > 0) {
        const QString full = nullToEmpty(rs.valueAt(0, 1));
        *out = full.isEmpty() ? nullToEmpty(rs.valueAt(0, 0)) : full;
    }
    return st;
}

DataStatus manager(DataGateway &gateway, qint64 person, QString *out)
{
    out->clear();
    Recordset rs;
    const DataStatus st =
        readRow(gateway, QStringLiteral("select FirstName,LastName from Person where PKey="), person, &rs);
    if (st && rs.isOpen() && rs.recordCount() > 0)
        *out = nullToEmpty(rs.valueAt(0, 0)) + QLatin1Char(' ') + nullToEmpty(rs.valueAt(0, 1));
    return st;
}

} // namespace tess::ProjectNames
