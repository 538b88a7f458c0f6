/*
 * Imports calendar events as Calendar rows, each with a CalParticipant row for every attendee
 * whose address matches a person. `run` takes the events in order: an event with no subject or no
 * start is skipped, progress is shown and a stop request ends the loop, and an event whose subject
 * already has a row starting on the same day counts as already there. Otherwise the Calendar row
 * and its participants are saved inside one transaction, which is committed only when both saves
 * succeed. `ImportSummary::fail` decides whether a failure skips the event or ends the run.
 */
#include "ContactMatcher.h"
#include "RecordImporters.h"

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/data/InsertProtocol.h"
#include "core/data/Recordset.h"
#include "core/lists/WhereBuilder.h"

#include <QSet>

namespace tess {

namespace {

// Adds one participant per distinct matched person; attendees whose address matches nobody are
// passed over. No attendees returns an empty status without opening anything.
DataStatus addParticipants(DataGateway &g, int calendarKey, const CalendarEvent &e, const QDateTime &remDate, int userKey)
{
    if (e.attendees.isEmpty())
        return {};
    ContactMatcher contacts(g);
    Recordset rs;
    // The query only opens a recordset of the table's columns for `addNew`; if it fails, the loop
    // stops at its first pass and the failure is returned.
    DataStatus st = g.openRecordset(rs, QStringLiteral("select * from CalParticipant where PKey=0"));
    QSet<int> added; // two addresses of one person make one participant
    for (const CalendarAttendee &a : e.attendees) {
        if (!st)
            break;
        // A key of 0 is taken as no person for that address.
        const int person = contacts.personByEmail(a.email);
        if (!person || added.contains(person))
            continue;
        added.insert(person);
        rs.addNew();
        rs.setValue(QStringLiteral("CalendarKey"), calendarKey);
        rs.setValue(QStringLiteral("PersonKey"), person);
        rs.setValue(QStringLiteral("Remind"), e.reminderSet ? 1 : 0);
        rs.setValue(QStringLiteral("RemDate"), remDate);
        rs.setValue(QStringLiteral("UserRecord"), userKey);
        rs.setValue(QStringLiteral("TimeRecord"), QDateTime::currentDateTime());
    }
    // Matching problems are collected by the matcher and surface here, after the loop, rather than
    // per attendee.
    if (st)
        st = contacts.status();
    // The save runs only when the open and the matching went well and at least one row was added;
    // otherwise `st` is returned as is.
    return st && rs.hasPendingChanges() ? g.saveRecordset(rs) : st;
}

} // namespace

ImportSummary EventImporter::run(const QVector<CalendarEvent> &events, const ImportProgress &progress)
{
    ImportSummary summary;
    for (int i = 0; i < events.size(); ++i) {
        const CalendarEvent &e = events[i];
        // A summary of spaces only is still skipped but reported under its own text; only a truly
        // empty one becomes "event N" with the 1-based position.
        if (e.summary.trimmed().isEmpty() || !e.start.isValid()) {
            summary.skip(e.summary.isEmpty() ? QStringLiteral("event %1").arg(i + 1) : e.summary,
                         QStringLiteral("it has no subject or no start"));
            continue;
        }
        progress.show(i + 1, int(events.size()), e.summary);
        if (progress.stop()) {
            summary.stopped = true;
            break;
        }
        // The duplicate test is the same subject and a start from that day's midnight up to, not
        // including, the next midnight. A failed read leaves `st` false, so no row is written and
        // the failure is reported below.
        const QDate day = e.start.date();
        Recordset rs;
        DataStatus st = m_gateway.openRecordset(
            rs, QStringLiteral("select * from Calendar where ESubject='") + sqlText(e.summary)
                    + QStringLiteral("' and StartDate >= ") + WhereBuilder::dateLiteral(day)
                    + QStringLiteral(" and StartDate < ") + WhereBuilder::dateLiteral(day.addDays(1))
                    + QStringLiteral(" order by PKey"));
        if (st && rs.recordCount() > 0) {
            ++summary.alreadyThere;
            continue;
        }
        // The reminder time is the start minus the reminder period: a 10:00 start with 15 minutes
        // gives 9:45. The 64-bit cast keeps the seconds from overflowing `int`.
        const QDateTime remDate = e.start.addSecs(-qint64(e.reminderMinutes) * 60);
        DataGateway::Transaction unit(m_gateway);
        if (st)
            st = unit.status();
        if (st) {
            rs.addNew();
            rs.setValue(QStringLiteral("ESubject"), e.summary);
            rs.setValue(QStringLiteral("ELocation"), e.location);
            rs.setValue(QStringLiteral("StartDate"), e.start);
            if (e.end.isValid())
                rs.setValue(QStringLiteral("FinishDate"), e.end);
            rs.setValue(QStringLiteral("Notes"), e.notes);
            rs.setValue(QStringLiteral("Remind"), e.reminderSet ? 1 : 0);
            rs.setValue(QStringLiteral("RemPeriod"), e.reminderMinutes);
            rs.setValue(QStringLiteral("RemUnit"), 1);
            rs.setValue(QStringLiteral("RemDate"), remDate);
            rs.setValue(QStringLiteral("UserRecord"), m_userKey);
            rs.setValue(QStringLiteral("TimeRecord"), QDateTime::currentDateTime());
            st = InsertProtocol::saveWithKeys(m_gateway, rs); // the participants refer to it
        }
        // The Calendar row's key is read back after its save and passed on as the participants'
        // `CalendarKey`.
        if (st)
            st = addParticipants(m_gateway, wholeOrZero(rs.value(QStringLiteral("PKey"))), e, remDate, m_userKey);
        if (st)
            st = unit.commit();
        // `remaining` counts this event too: with 10 events and a failure at i = 3, 7 are reported
        // as not done.
        if (!st) {
            if (summary.fail(e.summary, st, int(events.size()) - i))
                break;
        } else
            ++summary.imported;
    }
    return summary;
}

} // namespace tess
