#pragma once

#include <QDateTime>

namespace tess {

// Calendar arithmetic on wall-clock values: event times carry no time zone,
// so adding minutes must not pass through a local-time conversion (a
// daylight-saving change would move 08:00 to 09:00).
namespace WallClock {

QDateTime addMinutes(const QDateTime &value, qint64 minutes);
// Whole minutes from `from` to `to` (negative when `to` is earlier).
qint64 minutesBetween(const QDateTime &from, const QDateTime &to);
// A wall-clock value of `day` at `time` (no zone conversion).
QDateTime at(const QDate &day, const QTime &time);

} // namespace WallClock

} // namespace tess
