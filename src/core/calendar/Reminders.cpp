/*
 * Runs the reminder queries through a DataGateway. dueCount and nextDue each run the own query and
 * the participant query, skipping empty ones: the first adds up the row counts, the second keeps
 * the earlier of the two dates. windowRows turns the window's records into ReminderRow values.
 * remindAgain and stop change one stored row through changeRow. Each function returns the first
 * failing DataStatus it meets.
 */
#include "Reminders.h"

#include "ReminderQueries.h"
#include "ReminderUnit.h"

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/data/SqlDialect.h"

#include <functional>

namespace tess {

namespace Reminders {

namespace {

// Opens one row, lets `change` set its fields and saves it. A row gone
// meanwhile is nothing to do.
DataStatus changeRow(DataGateway &gateway, const QString &sql, const std::function<void(Recordset &)> &change)
{
    Recordset rs;
    DataStatus st = gateway.openRecordset(rs, sql);
    // A row that is gone gives an empty set, so the open status, a success, comes back and nothing
    // is saved.
    if (!st || rs.recordCount() == 0)
        return st;
    rs.moveFirst();
    // If `change` throws a DataError, it becomes a failure status and the recordset is not saved.
    try {
        change(rs);
    } catch (const DataError &e) {
        return DataStatus::failure(e.number(), e.description());
    }
    return gateway.saveRecordset(rs);
}

// Every select passed in ends in "PKey=", so the key is appended as a plain number.
QString keyed(const char *select, qint64 key) { return QLatin1String(select) + QString::number(key); }

} // namespace

DataStatus dueCount(DataGateway &gateway, const QString &ownFilter, const QString &participantFilter, int *count)
{
    *count = 0;
    for (const QString &sql : {ReminderQueries::dueOwn(ownFilter), ReminderQueries::dueParticipant(participantFilter)}) {
        if (sql.isEmpty())
            continue;
        Recordset rs;
        // On a failure `count` still holds what earlier queries added.
        if (const DataStatus st = gateway.openRecordset(rs, sql); !st)
            return st;
        *count += rs.recordCount();
    }
    return DataStatus::success();
}

DataStatus nextDue(DataGateway &gateway, int userKey, int personKey, const QDateTime &now, QDateTime *next)
{
    *next = QDateTime();
    for (const QString &sql : {ReminderQueries::nextOwn(userKey, now), ReminderQueries::nextParticipant(personKey, now)}) {
        if (sql.isEmpty())
            continue;
        QVariant value;
        if (const DataStatus st = gateway.singleValue(sql, {}, &value); !st)
            return st;
        // An aggregate has no column type: SQLite answers with its text.
        const QDateTime at = value.typeId() == QMetaType::QString ? SqlDialect::parseDateText(value.toString())
                                                                  : value.toDateTime();
        // A null min() gives an invalid date and is ignored; otherwise the earlier of the own and
        // participant dates wins.
        if (at.isValid() && (!next->isValid() || at < *next))
            *next = at;
    }
    return DataStatus::success();
}

DataStatus windowRows(DataGateway &gateway, const QString &filter, bool participant, QVector<ReminderRow> *out)
{
    out->clear();
    const QString sql = participant ? ReminderQueries::windowParticipant(filter) : ReminderQueries::windowOwn(filter);
    if (sql.isEmpty())
        return DataStatus::success();
    Recordset rs;
    const DataStatus st = gateway.openRecordset(rs, sql);
    if (!st)
        return st;
    // An empty set yields no rows; otherwise each record becomes one ReminderRow in the query's
    // order.
    for (rs.moveFirst(); rs.recordCount() > 0 && !rs.isEof(); rs.moveNext()) {
        ReminderRow r;
        r.event = wholeOrZero(rs.value(QStringLiteral("PKey")));
        // Only the participant query selects CalPartKey, so own rows keep 0, which later tells
        // remindAgain and stop to use the Calendar table.
        r.participant = participant ? wholeOrZero(rs.value(QStringLiteral("CalPartKey"))) : 0;
        r.subject = nullToEmpty(rs.value(QStringLiteral("ESubject")));
        r.day = rs.value(QStringLiteral("SDate"));
        r.time = rs.value(QStringLiteral("STime"));
        out->push_back(r);
    }
    return st;
}

DataStatus remindAgain(DataGateway &gateway, const ReminderRow &row, const QDateTime &now, int period, int unit,
                       int userKey)
{
    // A participant row just gets now plus the period, with no recount, and is stamped with the
    // time and the user who changed it. A unit of 0 counts as minutes through shift.
    if (row.participant)
        return changeRow(gateway, keyed("select PKey,RemDate,TimeRecord,UserRecord from CalParticipant where PKey=", row.participant),
                         [&](Recordset &rs) {
                             rs.setValue(QStringLiteral("RemDate"), ReminderUnit::shift(now, period, unit));
                             rs.setValue(QStringLiteral("TimeRecord"), now);
                             rs.setValue(QStringLiteral("UserRecord"), userKey);
                         });
    return changeRow(gateway, keyed("select PKey,StartDate,RemDate,RemUnit,RemPeriod from Calendar where PKey=", row.event),
                     [&](Recordset &rs) {
                         // The own event's period and unit are counted again from the new reminder
                         // date to StartDate, so the stored period stays consistent with RemDate.
                         const ReminderUnit::Postponement p = ReminderUnit::postpone(
                             now, rs.value(QStringLiteral("StartDate")).toDateTime(), period, unit);
                         rs.setValue(QStringLiteral("RemDate"), p.reminderDate);
                         rs.setValue(QStringLiteral("RemPeriod"), p.period);
                         rs.setValue(QStringLiteral("RemUnit"), p.unit);
                     });
}

DataStatus stop(DataGateway &gateway, const ReminderRow &row)
{
    const QString sql = row.participant ? keyed("select PKey,Remind from CalParticipant where PKey=", row.participant)
                                        : keyed("select PKey,Remind from Calendar where PKey=", row.event);
    // With Remind at 0 the row no longer matches the Remind=1 filters of the check and the window.
    return changeRow(gateway, sql, [](Recordset &rs) { rs.setValue(QStringLiteral("Remind"), 0); });
}

} // namespace Reminders

} // namespace tess
