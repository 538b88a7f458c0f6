/*
 * Reads, checks, saves and deletes one calendar event and its participant rows through a
 * DataGateway. load opens the event row into m_row, and save later writes into that same row, so
 * load must run before save; a new row yields the defaults of newEvent instead of stored fields.
 * save refuses a blank subject or a negative period before touching anything. It then writes the
 * row and, inside one gateway transaction, saves it and rewrites the participants, copying the
 * event's reminder onto each. remove is static and works from a key alone.
 */
#include "EventStore.h"

#include "core/calendar/EventParticipants.h"
#include "core/calendar/EventTimes.h"
#include "core/calendar/ReminderUnit.h"
#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/editors/ChildRowSync.h"

namespace tess {

EventRecord EventStore::newEvent(const QDate &day, int timeCode)
{
    EventRecord r;
    r.start = EventTimes::newStart(day, timeCode);
    // The finish is derived from the start, so it can only be computed after it.
    r.finish = EventTimes::newFinish(r.start);
    // A default reminder period of 15 in unit 1, the lowest unit load accepts; whether the
    // reminder is on is left to EventRecord's default.
    r.period = 15;
    r.unit = 1;
    return r;
}

DataStatus EventStore::load(DataGateway &gateway, qint64 key, const QDate &day, int timeCode, EventRecord *out)
{
    // On failure `out` is left untouched. On success the row stays open in m_row, where save
    // writes into it.
    const DataStatus st = m_row.open(gateway, key);
    if (!st)
        return st;
    // A new row has no stored fields, so the defaults built from `day` and `timeCode` are returned
    // instead.
    if (m_row.isNew()) {
        *out = newEvent(day, timeCode);
        return st;
    }
    EventRecord r;
    r.key = wholeOrZero(m_row.value(QStringLiteral("PKey")));
    r.subject = nullToEmpty(m_row.value(QStringLiteral("ESubject")));
    r.location = nullToEmpty(m_row.value(QStringLiteral("ELocation")));
    r.start = dateOrToday(m_row.value(QStringLiteral("StartDate")));
    r.finish = dateOrToday(m_row.value(QStringLiteral("FinishDate")));
    // Only a stored 1 turns the reminder on; 0, null or any other value reads as off.
    r.remind = wholeOrZero(m_row.value(QStringLiteral("Remind"))) == 1;
    // The int cast truncates toward zero, so a stored 2.9 becomes a period of 2.
    r.period = int(numberOrZero(m_row.value(QStringLiteral("RemPeriod"))));
    const int unit = wholeOrZero(m_row.value(QStringLiteral("RemUnit")));
    // A unit outside 1..names().size(), including a null read as 0, falls back to 1; with four
    // names, a stored 7 becomes 1.
    r.unit = unit >= 1 && unit <= ReminderUnit::names().size() ? unit : 1;
    r.notes = nullToEmpty(m_row.value(QStringLiteral("Notes")));
    r.status = wholeOrZero(m_row.value(QStringLiteral("Status")));
    r.priority = wholeOrZero(m_row.value(QStringLiteral("Priority")));
    r.author = wholeOrZero(m_row.value(QStringLiteral("UserRecord")));
    *out = r;
    return st;
}

// Reads the Initiator field of the event's calendarrepr row. A failed query and a missing row both
// return an empty string, and only *status tells them apart.
QString EventStore::initiator(DataGateway &gateway, qint64 event, DataStatus *status)
{
    Recordset rs;
    *status = gateway.openRecordset(rs, QStringLiteral("select PKey,Initiator from calendarrepr where PKey=")
                                            + QString::number(event));
    if (!*status || rs.recordCount() == 0)
        return {};
    rs.moveFirst();
    return nullToEmpty(rs.value(QStringLiteral("Initiator")));
}

DataStatus EventStore::participants(DataGateway &gateway, Recordset *out) const
{
    *out = Recordset();
    // *out is reset first so a failed query never leaves rows of an earlier event in it. The event
    // is key() of the row load opened last.
    return gateway.openRecordset(*out, QStringLiteral("select * from calparticipantlist where CalendarKey=")
                                           + QString::number(key()));
}

// Joins the trimmed first, middle and last names that are not blank with single spaces, so "Ann",
// null and " Lee " give "Ann Lee". The result is empty when the query fails or the person has no
// row.
QString EventStore::participantName(DataGateway &gateway, qint64 person, DataStatus *status)
{
    Recordset rs;
    *status = gateway.openRecordset(
        rs, QStringLiteral("select FirstName,MiddleName,LastName from Person where PKey=") + QString::number(person));
    if (!*status || rs.recordCount() == 0)
        return {};
    rs.moveFirst();
    QStringList parts;
    for (const char *field : {"FirstName", "MiddleName", "LastName"}) {
        const QString part = nullToEmpty(rs.value(QLatin1String(field))).trimmed();
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(QLatin1Char(' '));
}

QString EventStore::blankSubjectMessage() { return QStringLiteral("You should enter a subject"); }

QString EventStore::periodMessage() { return QStringLiteral("The reminder period must be a whole number, 0 or more."); }

QString EventStore::refusal(const EventRecord &record)
{
    // The checks run in order, so a blank subject is reported even when the period is also
    // negative; a subject of only spaces counts as blank.
    if (record.subject.trimmed().isEmpty())
        return blankSubjectMessage();
    if (record.period < 0)
        return periodMessage();
    return {};
}

// Loads the stored participant rows of `event` and lets ChildRowSync reconcile them with the grid
// rows, mapping the grid's Notes and Person columns to the Notes and PersonKey fields. New rows
// get CalendarKey = event. A grid row whose Name cell is blank after trimming counts as blank for
// the sync.
DataStatus EventStore::writeParticipants(DataGateway &gateway, qint64 event, const QVector<QStringList> &rows,
                                         const QDateTime &remDate, int remind, int userKey) const
{
    Recordset stored;
    DataStatus st = gateway.openRecordset(
        stored, QStringLiteral("select * from calparticipant where CalendarKey=") + QString::number(event));
    if (!st)
        return st;
    ChildRowSync sync({{ParticipantColumn::Notes, QStringLiteral("Notes")},
                       {ParticipantColumn::Person, QStringLiteral("PersonKey")}});
    sync.setNewRowValues({{QStringLiteral("CalendarKey"), event}});
    sync.setBlankRule([](const QStringList &cells) { return cells.value(ParticipantColumn::Name).trimmed().isEmpty(); });
    // A repeated person (stored so before) is left out, and its row goes.
    const ChildRowSync::Result result = sync.apply(EventParticipants::once(rows, ParticipantColumn::Person), stored);
    if (!result.status)
        return result.status;
    // Every participant is reminded with the event, at the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    // Positions run from 1 to recordCount(). Each row the recordset still counts gets the event's
    // reminder and the stamps, unchanged rows included.
    for (int i = 1; i <= stored.recordCount(); ++i) {
        stored.setAbsolutePosition(i);
        stored.setValue(QStringLiteral("Remind"), remind);
        stored.setValue(QStringLiteral("RemDate"), remDate);
        stored.setValue(QStringLiteral("UserRecord"), userKey);
        stored.setValue(QStringLiteral("TimeRecord"), now);
    }
    // With no pending change, such as an event without participants, the gateway is not called and
    // an empty status is returned.
    return stored.hasPendingChanges() ? gateway.saveRecordset(stored) : DataStatus();
}

DataStatus EventStore::save(DataGateway &gateway, EventRecord *record, const QVector<QStringList> &rows, int userKey,
                            qint64 personKey)
{
    if (const QString refused = refusal(*record); !refused.isEmpty())
        return DataStatus::failure(0, refused);
    QDateTime start = record->start;
    QDateTime finish = record->finish;
    // The times are ordered on copies, so `record` keeps the user's values unless the whole save
    // succeeds.
    EventTimes::order(start, finish);
    // The reminder moment is computed from the ordered start, not from the start the user entered.
    const QDateTime remDate = ReminderUnit::reminderDate(start, record->period, record->unit);
    const int remind = record->remind ? 1 : 0;
    // setValue may throw DataError. It becomes a failing status before any transaction starts.
    try {
        m_row.setValue(QStringLiteral("ESubject"), record->subject);
        m_row.setValue(QStringLiteral("ELocation"), record->location);
        m_row.setValue(QStringLiteral("StartDate"), start);
        m_row.setValue(QStringLiteral("FinishDate"), finish);
        m_row.setValue(QStringLiteral("Remind"), remind);
        m_row.setValue(QStringLiteral("RemPeriod"), record->period);
        m_row.setValue(QStringLiteral("RemUnit"), record->unit);
        m_row.setValue(QStringLiteral("RemDate"), remDate);
        m_row.setValue(QStringLiteral("Notes"), record->notes);
        m_row.setValue(QStringLiteral("Status"), record->status);
        m_row.setValue(QStringLiteral("Priority"), record->priority);
        m_row.setValue(QStringLiteral("Initiator"), personKey);
    } catch (const DataError &e) {
        return DataStatus::failure(e.number(), e.description());
    }
    // The event and its participants are saved together or not at all.
    DataGateway::Transaction unit(gateway);
    DataStatus st = unit.status();
    int key = 0;
    if (st)
        st = m_row.save(gateway, userKey, &key);
    if (st)
        st = writeParticipants(gateway, key, rows, remDate, remind, userKey);
    // commit() runs only when the row and the participants were both written.
    if (st)
        st = unit.commit();
    if (!st)
        return st;
    // `record` is updated only after the commit succeeded.
    record->key = key;
    record->start = start;
    record->finish = finish;
    record->author = userKey;
    return st;
}

DataStatus EventStore::remove(DataGateway &gateway, qint64 event)
{
    DataGateway::Transaction unit(gateway);
    DataStatus st = unit.status();
    Recordset row;
    Recordset participants;
    if (st)
        st = gateway.openRecordset(row, QStringLiteral("select PKey from calendar where PKey = ") + QString::number(event));
    if (st)
        st = gateway.openRecordset(participants, QStringLiteral("select PKey from calparticipant where CalendarKey = ")
                                                      + QString::number(event));
    // Participants are deleted and saved before the event row. Once a step fails the loop stops,
    // so the event row stays if the participants' save fails.
    for (Recordset *rs : {&participants, &row}) {
        if (!st)
            break;
        // Always deletes the first row, relying on deleteCurrent to lower recordCount() until none
        // remain.
        while (rs->recordCount() > 0) {
            rs->moveFirst();
            rs->deleteCurrent();
        }
        // A key that matches no row leaves nothing pending and skips the save.
        if (rs->hasPendingChanges())
            st = gateway.saveRecordset(*rs);
    }
    if (st)
        st = unit.commit();
    return st;
}

} // namespace tess
