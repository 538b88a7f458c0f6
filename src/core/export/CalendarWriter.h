#pragma once

#include "import/CalendarItems.h"

#include <QByteArray>
#include <QVector>

namespace tess {

// Writes to-dos and events as one iCalendar object (libical): VTODO with
// start, due, percent complete, status and priority; VEVENT with location,
// start, end, attendees and the reminder as a VALARM. `uidPrefix` and the
// position make each item's UID.
class CalendarWriter
{
public:
    static QByteArray write(const QVector<CalendarTask> &tasks, const QVector<int> &taskKeys,
                            const QVector<CalendarEvent> &events, const QVector<int> &eventKeys);
};

} // namespace tess
