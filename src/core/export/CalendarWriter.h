#pragma once

#include "core/import/CalendarItems.h"

#include <QByteArray>
#include <QTimeZone>
#include <QVector>

namespace tess {

// Writes to-dos and events as one iCalendar object (libical): VTODO with
// start, due, percent complete, status and priority; VEVENT with location,
// start, end, attendees and the reminder as a VALARM. `uidPrefix` and the
// position make each item's UID, unless the item brings its own.
//
// Times are the stored wall clock. Without a zone they are written as they
// are (floating: a file moved between machines keeps its hours); with one
// (a feed that phones in other zones read) they are taken as that zone's
// and written in UTC. DTSTAMP and LAST-MODIFIED come from the item's stamp
// when it has one, so an unchanged record reads the same each time.
class CalendarWriter
{
public:
    struct Options {
        QTimeZone zone;     // invalid: floating times
        QString name;       // X-WR-CALNAME, when not empty
    };

    static QByteArray write(const QVector<CalendarTask> &tasks, const QVector<int> &taskKeys,
                            const QVector<CalendarEvent> &events, const QVector<int> &eventKeys,
                            const Options &options = {});
};

} // namespace tess
