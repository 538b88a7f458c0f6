#pragma once

#include "core/import/CalendarItems.h"

#include <QByteArray>
#include <QTimeZone>
#include <QVector>

namespace tess {

// Writes to-dos and events as one iCalendar object (libical): VTODO with
// start, due, percent complete, status and priority; VEVENT with location,
// start, end, attendees and the reminder as a VALARM. An item's UID is its
// kind, its key and the database's id (DatabaseId.h), unless the item brings
// its own: stable for the record, unlike any other database's.
//
// Times are the stored wall clock of `zone` (this workstation's when none
// is given), written in UTC: a calendar program elsewhere shows them at the
// right hour, never as floating times. Whole days stay dates. DTSTAMP and
// LAST-MODIFIED come from the item's stamp when it has one, so an
// unchanged record reads the same each time.
class CalendarWriter
{
public:
    struct Options {
        QTimeZone zone;     // invalid: this workstation's
        QString name;       // X-WR-CALNAME, when not empty
        QString databaseId; // part of every UID made here
    };

    static QByteArray write(const QVector<CalendarTask> &tasks, const QVector<int> &taskKeys,
                            const QVector<CalendarEvent> &events, const QVector<int> &eventKeys,
                            const Options &options = {});
};

} // namespace tess
