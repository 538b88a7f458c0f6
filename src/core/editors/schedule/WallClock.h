#pragma once

#include <QDateTime>

namespace tess {

// Task dates are wall-clock values without a time zone: their arithmetic
// counts seconds on the calendar, never through local-time conversions (a
// daylight-saving change does not stretch or shrink a task).
namespace WallClock {
qint64 seconds(const QDateTime &value);
QDateTime fromSeconds(qint64 seconds);
inline QDateTime addSeconds(const QDateTime &value, qint64 delta) { return fromSeconds(seconds(value) + delta); }
} // namespace WallClock

} // namespace tess
