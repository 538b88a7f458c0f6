/*
 * Reads a person's hourly rate or a material's unit cost with a one-column query on the key. Both
 * go through firstNumber(), which gives 0 when the query fails or finds no row, and otherwise
 * converts the first row's field with numberOrZero.
 */
#include "WorkLookups.h"

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"

namespace tess::WorkLookups {

namespace {

double firstNumber(DataGateway &gateway, const QString &sql, const QString &field)
{
    Recordset rs;
    if (!gateway.openRecordset(rs, sql) || rs.recordCount() == 0)
        return 0;
    rs.moveFirst();
    return numberOrZero(rs.value(field));
}

} // namespace

double personHourlyRate(DataGateway &gateway, qint64 person)
{
    // Key 0 gives 0 without querying.
    if (person == 0)
        return 0;
    return firstNumber(gateway, QStringLiteral("select HourlyRate from Person where PKey=") + QString::number(person),
                       QStringLiteral("HourlyRate"));
}

double materialUnitCost(DataGateway &gateway, qint64 material)
{
    if (material == 0)
        return 0;
    return firstNumber(gateway, QStringLiteral("select Cost from Material where PKey=") + QString::number(material),
                       QStringLiteral("Cost"));
}

} // namespace tess::WorkLookups
