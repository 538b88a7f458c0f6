#pragma once

#include <QDateTime>

namespace tess {

// Task dates and event times are wall-clock values without a time zone: their
// arithmetic counts on the calendar, never through local-time conversions (a
// daylight-saving change must neither stretch or shrink a task nor move an
// 08:00 event to 09:00).
namespace WallClock {

qint64 seconds(const QDateTime &value);
QDateTime fromSeconds(qint64 seconds);
inline QDateTime addSeconds(const QDateTime &value, qint64 delta) { return fromSeconds(seconds(value) + delta); }

QDateTime addMinutes(const QDateTime &value, qint64 minutes);
// Whole minutes from `from` to `to` (negative when `to` is earlier).
qint64 minutesBetween(const QDateTime &from, const QDateTime &to);
// A wall-clock value of `day` at `time` (no zone conversion).
QDateTime at(const QDate &day, const QTime &time);

// The stored form "yyyy-MM-dd HH:mm:ss" of `seconds` and back, without
// making a QDateTime (long schedules are read and written this way). A text
// in any other form is refused (false).
QString text(qint64 seconds);
bool secondsOfText(QStringView text, qint64 *seconds);

} // namespace WallClock

} // namespace tess
