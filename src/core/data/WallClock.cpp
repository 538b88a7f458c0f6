/*
 * Counts wall-clock times as whole seconds from the start of Julian day 0, with no time zone.
 * seconds() and fromSeconds() convert through the Julian day and the seconds into that day. text()
 * and secondsOfText() write and read the stored form straight from those numbers. Minute
 * arithmetic runs on a UTC copy of the same date and time, so no daylight-saving change is
 * crossed.
 */
#include "WallClock.h"

#include <QTimeZone>

#include <utility>

namespace tess::WallClock {

namespace {
constexpr qint64 Day = 24 * 3600;

QDateTime asUtc(const QDateTime &value) { return QDateTime(value.date(), value.time(), QTimeZone::utc()); }

// Julian day and seconds into it (rounding towards the earlier day).
std::pair<qint64, int> dayAndRest(qint64 seconds)
{
    // Example: -1 second gives day 0 and rest -1 from C++ division. The correction below turns
    // that into day -1 and rest 86399.
    qint64 day = seconds / Day;
    qint64 rest = seconds % Day;
    if (rest < 0) {
        rest += Day;
        --day;
    }
    return {day, int(rest)};
}
} // namespace

qint64 seconds(const QDateTime &value)
{
    // Milliseconds are dropped by the integer division.
    return value.date().toJulianDay() * Day + value.time().msecsSinceStartOfDay() / 1000;
}

QDateTime fromSeconds(qint64 seconds)
{
    const auto [day, rest] = dayAndRest(seconds);
    return QDateTime(QDate::fromJulianDay(day), QTime(0, 0).addSecs(rest));
}

QDateTime at(const QDate &day, const QTime &time) { return QDateTime(day, time); }

QString text(qint64 seconds)
{
    const auto [day, rest] = dayAndRest(seconds);
    int y, m, d;
    QDate::fromJulianDay(day).getDate(&y, &m, &d);
    // Years outside 0 to 9999 do not fit four digits, so QDateTime formats them instead.
    if (y < 0 || y > 9999)
        return fromSeconds(seconds).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The year goes in as two two-digit parts. Example: 2024-03-05 08:07:09 gives the parts 20,
    // 24, 3, 5, 8, 7, 9.
    const int parts[] = {y / 100, y % 100, m, d, rest / 3600, rest / 60 % 60, rest % 60};
    const char separators[] = {0, '-', '-', ' ', ':', ':', 0};
    QChar out[19];
    int n = 0;
    for (int i = 0; i < 7; ++i) {
        if (i > 1)
            out[n++] = QLatin1Char(separators[i - 1]);
        out[n++] = QLatin1Char(char('0' + parts[i] / 10));
        out[n++] = QLatin1Char(char('0' + parts[i] % 10));
    }
    return QString(out, n);
}

bool secondsOfText(QStringView t, qint64 *seconds)
{
    if (t.size() != 19 || t[4] != u'-' || t[7] != u'-' || t[10] != u' ' || t[13] != u':' || t[16] != u':')
        return false;
    int v[6];
    const int at[6] = {0, 5, 8, 11, 14, 17};
    for (int i = 0; i < 6; ++i) {
        int x = 0;
        for (int k = at[i]; k < at[i] + (i == 0 ? 4 : 2); ++k) {
            const char16_t c = t[k].unicode();
            if (c < u'0' || c > u'9')
                return false;
            x = x * 10 + (c - u'0');
        }
        v[i] = x;
    }
    const QDate day(v[0], v[1], v[2]);
    // QDate refuses impossible days such as February 30. Hours, minutes and seconds are bounded
    // here, because two digits alone allow 99.
    if (!day.isValid() || v[3] > 23 || v[4] > 59 || v[5] > 59)
        return false;
    *seconds = day.toJulianDay() * Day + v[3] * 3600 + v[4] * 60 + v[5];
    return true;
}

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
