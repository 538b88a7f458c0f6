/*
 * Reads the names the import windows show for a project or task key, by one select on the key.
 */
#include "ImportTargetNames.h"

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"

namespace tess {

namespace ImportTargetNames {

namespace {

// The first column trimmed, the second when that is blank.
QString read(DataGateway &gateway, const QString &select, qint64 key)
{
    // Keys of 0 or less return empty without a query; the key is appended to the select as a
    // number.
    if (key <= 0)
        return {};
    Recordset rs;
    if (!gateway.openRecordset(rs, select + QString::number(key)) || rs.recordCount() == 0)
        return {};
    rs.moveFirst();
    const QString first = nullToEmpty(rs.value(0)).trimmed();
    // Only the first column is trimmed; the task select names TskName twice, so a blank task name
    // comes back untrimmed.
    return first.isEmpty() ? nullToEmpty(rs.value(1)) : first;
}

} // namespace

QString project(DataGateway &gateway, qint64 key)
{
    return read(gateway, QStringLiteral("select PrFullname, ProjectName from Project where PKey="), key);
}

QString task(DataGateway &gateway, qint64 key)
{
    return read(gateway, QStringLiteral("select TskName, TskName from Task where PKey="), key);
}

} // namespace ImportTargetNames

} // namespace tess
