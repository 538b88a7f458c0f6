/*
 * Does minute arithmetic on wall-clock parts by reading them as UTC, where no daylight-saving jump
 * exists, then rebuilds a value without zone conversion.
 */
#include "WallClock.h"

#include <QTimeZone>

namespace tess::WallClock {

namespace {
QDateTime asUtc(const QDateTime &value) { return QDateTime(value.date(), value.time(), QTimeZone::utc()); }
} // namespace

QDateTime at(const QDate &day, const QTime &time) { return QDateTime(day, time); }

QDateTime addMinutes(const QDateTime &value, qint64 minutes)
{
    const QDateTime shifted = asUtc(value).addSecs(minutes * 60);
    return at(shifted.date(), shifted.time());
}

qint64 minutesBetween(const QDateTime &from, const QDateTime &to)
{
    // Integer division truncates toward zero: 90 seconds gives 1 minute, and -90 seconds gives -1.
    return asUtc(from).secsTo(asUtc(to)) / 60;
}

} // namespace tess::WallClock
