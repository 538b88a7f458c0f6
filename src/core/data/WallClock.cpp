#include "WallClock.h"

#include <QTimeZone>

namespace tess::WallClock {

namespace {
constexpr qint64 Day = 24 * 3600;

QDateTime asUtc(const QDateTime &value) { return QDateTime(value.date(), value.time(), QTimeZone::utc()); }
} // namespace

qint64 seconds(const QDateTime &value)
{
    return value.date().toJulianDay() * Day + value.time().msecsSinceStartOfDay() / 1000;
}

QDateTime fromSeconds(qint64 seconds)
{
    qint64 day = seconds / Day;
    qint64 rest = seconds % Day;
    if (rest < 0) {
        rest += Day;
        --day;
    }
    return QDateTime(QDate::fromJulianDay(day), QTime(0, 0).addSecs(int(rest)));
}

QDateTime at(const QDate &day, const QTime &time) { return QDateTime(day, time); }

QDateTime addMinutes(const QDateTime &value, qint64 minutes)
{
    const QDateTime shifted = asUtc(value).addSecs(minutes * 60);
    return at(shifted.date(), shifted.time());
}

qint64 minutesBetween(const QDateTime &from, const QDateTime &to)
{
    return asUtc(from).secsTo(asUtc(to)) / 60;
}

} // namespace tess::WallClock
