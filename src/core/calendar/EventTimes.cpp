/*
 * Converts between the editor's "hh:mm" text, QTime and the day grid's time codes, and builds the
 * default start and finish of a new event.
 */
#include "EventTimes.h"

#include "core/data/WallClock.h"

#include <QRegularExpression>

#include <utility>

namespace tess::EventTimes {

QTime parse(const QString &text)
{
    static const QRegularExpression hhmm(QStringLiteral("^(\\d{1,2}):(\\d{1,2})$"));
    const QRegularExpressionMatch m = hhmm.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    // "7:5" gives 07:05; "24:00" and "9:75" match the pattern but give an invalid time.
    return QTime(m.captured(1).toInt(), m.captured(2).toInt()); // invalid beyond 23:59
}

QString format(const QTime &time) { return time.toString(QStringLiteral("HH:mm")); }

QTime fromTimeCode(int timeCode)
{
    const QTime t(timeCode / 100, timeCode % 100);
    // 930 gives 09:30; 960 has minute 60 and falls back to 08:00, as does any negative code.
    return timeCode >= 0 && t.isValid() ? t : QTime(8, 0);
}

int timeCode(const QTime &time) { return time.hour() * 100 + time.minute(); }

QDateTime newStart(const QDate &day, int code) { return WallClock::at(day, fromTimeCode(code)); }

// A new event lasts 30 minutes until the user changes its finish.
QDateTime newFinish(const QDateTime &start) { return WallClock::addMinutes(start, 30); }

void order(QDateTime &start, QDateTime &finish)
{
    if (finish < start)
        std::swap(start, finish);
}

} // namespace tess::EventTimes
