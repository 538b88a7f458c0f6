#pragma once

#include <QDateTime>
#include <QStringList>

namespace tess {

// The units a reminder period is counted in, as stored in RemUnit and
// offered by the unit lists: 1 "min", 2 "hour", 3 "day", 4 "week",
// 5 "month". 0 (no unit chosen) counts as minutes.
namespace ReminderUnit {

enum Unit { None = 0, Minute = 1, Hour = 2, Day = 3, Week = 4, Month = 5 };

// "min", "hour", "day", "week", "month" (data 1 to 5).
const QStringList &names();

// `value` moved by `amount` units (negative: earlier). A week is seven
// days; months are calendar months (31 March less one month is the last
// day of February).
QDateTime shift(const QDateTime &value, int amount, int unit);

// When the reminder of an event starting at `start` is due.
QDateTime reminderDate(const QDateTime &start, int period, int unit);

// Whole units from `from` to `to` (0 when `to` is not later).
int wholeUnitsBetween(const QDateTime &from, const QDateTime &to, int unit);

// A reminder period as typed: a whole number, not below 0. False for
// anything else (decimals, words, negatives).
bool parsePeriod(const QString &text, int *period);

// "Remind after" on an own event: the reminder moves to now + period units,
// and the period is counted again from there to the start.
struct Postponement {
    QDateTime reminderDate;
    int period = 0;
    int unit = Minute;
};
Postponement postpone(const QDateTime &now, const QDateTime &start, int period, int unit);

} // namespace ReminderUnit

} // namespace tess
