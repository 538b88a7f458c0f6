/*
 * Reads and writes a task's predecessor links for the editor grid. The link types, a task's stored
 * links (from the view PredTaskList) and one candidate predecessor are each read with their own
 * query. links() turns grid rows into ScheduleLink values for scheduling, and store() writes the
 * same rows back to table Predecessor through ChildRowSync. store() stamps the new and changed
 * rows with the user and the time, inside a unit of work the caller opens.
 */
#include "TaskLinkRows.h"

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/editors/ChildRowSync.h"
#include "core/editors/schedule/LagText.h"

namespace tess::TaskLinkRows {

DataStatus types(DataGateway &gateway, QVector<LinkType> *out)
{
    out->clear();
    Recordset rs;
    // All columns are read, and then only PreTypeDescr and pKey are picked out by name.
    const DataStatus st = gateway.openRecordset(rs, QStringLiteral("select * from PredType"));
    if (!st)
        return st;
    for (rs.moveFirst(); !rs.isEof(); rs.moveNext())
        out->push_back({nullToEmpty(rs.value(QStringLiteral("PreTypeDescr"))), int(wholeOrZero(rs.value(QStringLiteral("pKey"))))});
    return st;
}

DataStatus load(DataGateway &gateway, qint64 task, QVector<Row> *out)
{
    out->clear();
    // A task key of 0 or below has no stored links, so the list stays empty and success is
    // returned.
    if (task <= 0)
        return DataStatus::success();
    Recordset rs;
    const DataStatus st =
        gateway.openRecordset(rs, QStringLiteral("select * from PredTaskList where TaskKey=") + QString::number(task));
    if (!st)
        return st;
    for (rs.moveFirst(); !rs.isEof(); rs.moveNext()) {
        Row row;
        // Columns before Unused are copied by position from the view, so its column order must
        // match the Column enum; Unused and the date columns get empty texts.
        for (int c = 0; c < ColumnCount; ++c)
            row.texts << (c < Unused ? nullToEmpty(rs.value(c)) : QString());
        // The predecessor's dates are read from positions PredStart and PredFinish and kept as
        // dates rather than texts.
        row.predStart = rs.value(PredStart).toDateTime();
        row.predFinish = rs.value(PredFinish).toDateTime();
        out->push_back(row);
    }
    return st;
}

DataStatus predecessor(DataGateway &gateway, qint64 key, Predecessor *out)
{
    *out = {};
    Recordset rs;
    const DataStatus st = gateway.openRecordset(
        rs, QStringLiteral("select PKey,TskName,StartDate,DeliveryDate from Task where PKey=") + QString::number(key));
    // A missing task is not an error: the status is still the successful open, and found stays
    // false.
    if (!st || rs.recordCount() == 0)
        return st;
    rs.moveFirst();
    out->found = true;
    out->name = nullToEmpty(rs.value(QStringLiteral("TskName")));
    out->start = rs.value(QStringLiteral("StartDate")).toDateTime();
    out->finish = rs.value(QStringLiteral("DeliveryDate")).toDateTime();
    return st;
}

QVector<ScheduleLink> links(qint64 task, const QVector<QStringList> &rows)
{
    QVector<ScheduleLink> out;
    for (const QStringList &cells : rows) {
        // Blank rows, or rows whose predecessor cell is not a number, have key 0 and give no link.
        const qint64 pred = wholeOrZero(cells.value(PredKey));
        if (pred != 0)
            out.push_back({task, pred, int(wholeOrZero(cells.value(TypeCode))), LagText::minutes(cells.value(Lag))});
    }
    return out;
}

DataStatus store(DataGateway &gateway, qint64 task, const QVector<QStringList> &rows, int userKey)
{
    // Grid columns PredKey, TypeCode and Lag are matched to the Predecessor fields PredTask,
    // PredType and Lag. New rows get TaskKey, and a row without a predecessor key counts as blank.
    ChildRowSync sync({{PredKey, QStringLiteral("PredTask")}, {TypeCode, QStringLiteral("PredType")}, {Lag, QStringLiteral("Lag")}});
    sync.setNewRowValues({{QStringLiteral("TaskKey"), task}});
    sync.setBlankRule([](const QStringList &cells) { return wholeOrZero(cells.value(PredKey)) == 0; });
    Recordset stored;
    DataStatus st =
        gateway.openRecordset(stored, QStringLiteral("select * from Predecessor where TaskKey=") + QString::number(task));
    if (!st)
        return st;
    const ChildRowSync::Result r = sync.apply(rows, stored);
    if (!r.status)
        return r.status;
    // When the sync changed nothing, nothing is stamped or saved.
    if (!r.changed())
        return DataStatus::success();
    const QDateTime now = QDateTime::currentDateTime();
    // setAbsolutePosition counts from 1 while stateAt counts from 0, hence pos and pos - 1. Every
    // new or modified row gets the same time.
    for (int pos = 1; pos <= stored.recordCount(); ++pos) {
        stored.setAbsolutePosition(pos);
        const RowState state = stored.stateAt(pos - 1);
        if (state == RowState::New || state == RowState::Modified) {
            stored.setValue(QStringLiteral("UserRecord"), userKey);
            stored.setValue(QStringLiteral("TimeRecord"), now);
        }
    }
    return gateway.saveRecordset(stored);
}

} // namespace tess::TaskLinkRows
