/*
 * Read-only lookups for the task editor, all through DataGateway: the status and priority code
 * lists, a manager's name, a task's job or material lines, a chosen person or material, and a
 * task's documents. The code lists share one helper that reads a whole table into text and pKey
 * pairs. The single-row lookups share firstRow, which opens a query and moves to its first row. A
 * missing row there leaves the output empty, or found false, and still returns a successful
 * status.
 */
#include "TaskLookups.h"

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"

namespace tess::TaskLookups {

namespace {

// Every column of the table is read, and only textField and pKey are taken from each row, in the
// order the rows come back.
DataStatus codes(DataGateway &gateway, const QString &table, const QString &textField, QVector<Code> *out)
{
    out->clear();
    Recordset rs;
    const DataStatus st = gateway.openRecordset(rs, QStringLiteral("select * from ") + table);
    if (!st)
        return st;
    for (rs.moveFirst(); !rs.isEof(); rs.moveNext())
        out->push_back({nullToEmpty(rs.value(textField)), int(wholeOrZero(rs.value(QStringLiteral("pKey"))))});
    return st;
}

// The first row of `sql` made current; false when there is none.
bool firstRow(DataGateway &gateway, const QString &sql, Recordset *rs, DataStatus *st)
{
    *st = gateway.openRecordset(*rs, sql);
    // A failed open and an empty result both return false; the caller tells them apart through
    // *st.
    if (!*st || rs->recordCount() == 0)
        return false;
    rs->moveFirst();
    return true;
}

} // namespace

DataStatus statuses(DataGateway &gateway, QVector<Code> *out)
{
    return codes(gateway, QStringLiteral("Statusn"), QStringLiteral("StatusDesc"), out);
}

DataStatus priorities(DataGateway &gateway, QVector<Code> *out)
{
    return codes(gateway, QStringLiteral("Priority"), QStringLiteral("PriorityDesc"), out);
}

DataStatus managerName(DataGateway &gateway, qint64 person, QString *out)
{
    out->clear();
    // No query is run for 0 or a negative key: the name stays empty and the status is success.
    if (person <= 0)
        return DataStatus::success();
    Recordset rs;
    DataStatus st;
    // When the person is missing, out stays empty and st still holds the successful open.
    if (firstRow(gateway, QStringLiteral("select FirstName,LastName from Person where PKey=") + QString::number(person),
                 &rs, &st))
        *out = nullToEmpty(rs.value(QStringLiteral("FirstName"))) + QLatin1Char(' ')
            + nullToEmpty(rs.value(QStringLiteral("LastName")));
    return st;
}

DataStatus workLines(DataGateway &gateway, bool material, qint64 task, Recordset *out)
{
    // Both queries put their columns in the same order: task key, name, estimate, actual, average
    // rate or price, and person or material key, so the tabs can read either by position.
    const QString sql = material
        ? QStringLiteral("select TaskKey,MaterialName,Estimate,Actual, AvEstPrice,AvActPrice,MaterialKey from "
                         "MatActionSumTask where TaskKey=")
        : QStringLiteral("select TaskKey,PersonName,Estimate,Actual,AvEstRate,AvActRate,PersonKey from JobSumTask "
                         "where TaskKey=");
    return gateway.openRecordset(*out, sql + QString::number(task));
}

DataStatus workLine(DataGateway &gateway, bool material, qint64 key, WorkLine *out)
{
    *out = {};
    const QString sql = material
        ? QStringLiteral("select PKey,MaterialName,MUnit,Cost from Material where PKey=")
        : QStringLiteral("select PKey,FirstName,MiddleName,LastName,HourlyRate from Person where PKey=");
    Recordset rs;
    DataStatus st;
    // When no row has the key, st is returned with found still false, so a failed query shows only
    // in st.
    if (!firstRow(gateway, sql + QString::number(key), &rs, &st))
        return st;
    out->found = true;
    // For a material only the name is filled in; rate stays 0.
    if (material) {
        out->name = nullToEmpty(rs.value(QStringLiteral("MaterialName")));
        return st;
    }
    // The three name parts are always joined with single spaces, so an empty middle name leaves
    // two spaces between first and last.
    out->name = nullToEmpty(rs.value(QStringLiteral("FirstName"))) + QLatin1Char(' ')
        + nullToEmpty(rs.value(QStringLiteral("MiddleName"))) + QLatin1Char(' ')
        + nullToEmpty(rs.value(QStringLiteral("LastName")));
    out->rate = numberOrZero(rs.value(QStringLiteral("HourlyRate")));
    return st;
}

DataStatus documents(DataGateway &gateway, qint64 task, Recordset *out)
{
    // Sorting by DateCreate lists the oldest document first.
    return gateway.openRecordset(
        *out, QStringLiteral("select PKey,DocumentName,DateCreate,DateRepl,PersonFromN,PersonToN,StatusDesc from "
                             "DocumentList where TaskKey=")
                  + QString::number(task) + QStringLiteral(" order by DateCreate"));
}

} // namespace tess::TaskLookups
