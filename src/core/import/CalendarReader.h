#pragma once

#include "CalendarItems.h"

#include <QByteArray>
#include <QStringList>

namespace tess {

// Reads the to-dos and events of iCalendar data (libical).
class CalendarReader
{
public:
    struct Result {
        QVector<CalendarTask> tasks;
        QVector<CalendarEvent> events;
        QStringList problems;
    };
    static Result read(const QByteArray &data);
    static Result readFile(const QString &path);
};

} // namespace tess
