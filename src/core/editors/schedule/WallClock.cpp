/*
 * Converts between QDateTime and a count of seconds from the Julian day origin, ignoring any time
 * zone.
 */
#include "WallClock.h"

namespace tess::WallClock {

namespace {
constexpr qint64 Day = 24 * 3600;
}

qint64 seconds(const QDateTime &value)
{
    return value.date().toJulianDay() * Day + value.time().msecsSinceStartOfDay() / 1000;
}

QDateTime fromSeconds(qint64 seconds)
{
    qint64 day = seconds / Day;
    qint64 rest = seconds % Day;
    // Division truncates toward zero: -1 gives day 0 and rest -1, which becomes day -1 and rest
    // 86399.
    if (rest < 0) {
        rest += Day;
        --day;
    }
    return QDateTime(QDate::fromJulianDay(day), QTime(0, 0).addSecs(int(rest)));
}

} // namespace tess::WallClock
