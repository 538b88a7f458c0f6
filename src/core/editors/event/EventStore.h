#pragma once

#include "EventRecord.h"

#include "core/data/DataError.h"
#include "core/data/Recordset.h"
#include "core/editors/StoredRow.h"

#include <QStringList>
#include <QVector>

namespace tess {

class DataGateway;

// The event row of one editor and its participants: read, started new,
// checked and saved. The store keeps the row as it was read, so a save
// that meets a row changed meanwhile fails with the gateway's conflict.
class EventStore
{
public:
    // A new event on `day` at the calendar slot `timeCode` (hour x 100 +
    // minute), as long as EventTimes gives it, reminded 15 units before
    // when the reminder is turned on.
    static EventRecord newEvent(const QDate &day, int timeCode);

    // Reads the event `key`; a key of 0 or one no row has starts a new one.
    DataStatus load(DataGateway &gateway, qint64 key, const QDate &day, int timeCode, EventRecord *out);
    bool isNew() const { return m_row.isNew(); }
    qint64 key() const { return m_row.key(); }
    // The row as read, for an editor that keeps its values over another
    // program's change or saves them anew after a deletion.
    StoredRow &storedRow() { return m_row; }
    // An event of another author opens read-only for `userKey`.
    static bool readOnlyFor(const EventRecord &record, int userKey) { return record.key > 0 && record.author != userKey; }

    // Who set up the event (its Initiator's name), for the read-only view.
    static QString initiator(DataGateway &gateway, qint64 event, DataStatus *status);
    // The participants of the event read last (ParticipantColumn), for the grid.
    DataStatus participants(DataGateway &gateway, Recordset *out) const;
    // A participant's name as the grid shows it: first, middle and last
    // name, those that are not blank.
    static QString participantName(DataGateway &gateway, qint64 person, DataStatus *status);

    // Why `record` cannot be stored: a blank subject, a reminder period
    // below 0. Empty when it can.
    static QString refusal(const EventRecord &record);
    static QString blankSubjectMessage();
    static QString periodMessage();

    // One unit of work: the event row (start and finish in order, the
    // reminder's moment, Initiator = `personKey`, UserRecord = `userKey`)
    // and its participants (`rows` as the grid shows them, a repeated
    // person left out), each reminded with the event at the same moment.
    // A refusal or a failing row stores nothing. On success `record` gets
    // its key, ordered times and author.
    DataStatus save(DataGateway &gateway, EventRecord *record, const QVector<QStringList> &rows, int userKey,
                    qint64 personKey);

    // Deletes the event and its participants in one unit of work: a
    // participant left behind would keep a reminder for an event that is gone.
    static DataStatus remove(DataGateway &gateway, qint64 event);

private:
    DataStatus writeParticipants(DataGateway &gateway, qint64 event, const QVector<QStringList> &rows,
                                 const QDateTime &remDate, int remind, int userKey) const;

    StoredRow m_row{QStringLiteral("calendar"), QStringLiteral("event")};
};

} // namespace tess
