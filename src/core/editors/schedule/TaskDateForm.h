#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace tess {

// The date, time and duration boxes of the task editor, without widgets.
namespace TaskDateForm {

// A new task starts today at 08:00 and ends a day later.
QDateTime newTaskStart(const QDate &today);
QDateTime newTaskFinish(const QDate &today);
// Whole calendar days from start to finish, rounded to the nearest (halves
// to the even number).
int durationDays(const QDateTime &start, const QDateTime &finish);
// The finish a duration text gives: start + its whole number of days (a
// text that is no number counts as 0).
QDateTime finishFromDuration(const QDateTime &start, const QString &durationText);
// A time box's text as a time: "h:mm" or "hh:mm", 00:00 to 23:59; none
// for anything else.
std::optional<QTime> parseTime(const QString &text);
QString timeText(const QDateTime &value);
// The date of one box with the time of the other.
QDateTime combine(const QDate &date, const QTime &time);
// A spinner step of a whole number kept within [low, high]; none when the
// step would leave the range (the click does nothing).
std::optional<int> step(const QString &text, int delta, int low, int high);
// A percent text the user may store: empty or a whole number 0..100.
bool isValidPercent(const QString &text);

} // namespace TaskDateForm

} // namespace tess
