/*
 * Pure helpers behind the task editor's date, time, duration, spinner and percent boxes, with no
 * widgets or database involved. Durations and finishes are counted through WallClock seconds, so a
 * daylight-saving change never alters a day count. Texts that fail to parse give nullopt, a zero
 * duration, midnight or false instead of an error.
 */
#include "TaskDateForm.h"

#include "core/data/WallClock.h"

#include "core/data/FieldHelpers.h"

#include <QRegularExpression>

#include <cmath>

namespace tess::TaskDateForm {

QDateTime newTaskStart(const QDate &today)
{
    return QDateTime(today, QTime(8, 0));
}

QDateTime newTaskFinish(const QDate &today)
{
    return QDateTime(today.addDays(1), QTime(8, 0));
}

int durationDays(const QDateTime &start, const QDateTime &finish)
{
    if (!start.isValid() || !finish.isValid())
        return 0;
    const double days = double(WallClock::seconds(finish) - WallClock::seconds(start)) / 86400.0;
    // Ties go to the even neighbour, so 36 hours (1.5 days) gives 2 and 60 hours (2.5 days) also
    // gives 2.
    return int(std::nearbyint(days)); // the default rounding mode sends halves to even
}

QDateTime finishFromDuration(const QDateTime &start, const QString &durationText)
{
    // A duration of "3" adds 3 × 86400 = 259200 calendar seconds to start.
    return WallClock::addSeconds(start, qint64(wholeOrZero(durationText)) * 86400);
}

std::optional<QTime> parseTime(const QString &text)
{
    // Whitespace around the time is allowed, and the minutes must have two digits: "7:05" matches,
    // "7:5" does not.
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,2}):(\\d{2})\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int h = m.captured(1).toInt();
    const int min = m.captured(2).toInt();
    // The pattern accepts hours up to 99 and minutes up to 99, so the range is checked here.
    if (h > 23 || min > 59)
        return std::nullopt;
    return QTime(h, min);
}

QString timeText(const QDateTime &value)
{
    return value.isValid() ? value.time().toString(QStringLiteral("hh:mm")) : QString();
}

QDateTime combine(const QDate &date, const QTime &time)
{
    // An invalid time falls back to midnight, so the date alone still gives a valid value.
    return QDateTime(date, time.isValid() ? time : QTime(0, 0));
}

std::optional<int> step(const QString &text, int delta, int low, int high)
{
    const int next = wholeOrZero(text) + delta;
    if (next < low || next > high)
        return std::nullopt;
    return next;
}

bool isValidPercent(const QString &text)
{
    // Whitespace alone counts as empty and is accepted.
    if (text.trimmed().isEmpty())
        return true;
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok && v >= 0 && v <= 100;
}

} // namespace tess::TaskDateForm
