/*
 * Moves dates by reminder units and counts whole units between two dates. Minute, hour, day and
 * week steps become a minute count and go through WallClock. Months use calendar months, so their
 * lengths vary. postpone builds on shift and wholeUnitsBetween to push an own event's reminder
 * later.
 */
#include "ReminderUnit.h"

#include "core/data/WallClock.h"

#include <QRegularExpression>

namespace tess::ReminderUnit {

const QStringList &names()
{
    static const QStringList list = {QStringLiteral("min"), QStringLiteral("hour"), QStringLiteral("day"),
                                     QStringLiteral("week"), QStringLiteral("month")};
    return list;
}

namespace {
// Minutes per unit; months have none (calendar months).
qint64 minutesPer(int unit)
{
    switch (unit) {
    case Hour: return 60;
    case Day: return 24 * 60;
    case Week: return 7 * 24 * 60;
    // Minute, None, Month and any unknown code count as one minute here; Month never reaches this
    // function through shift or wholeUnitsBetween.
    default: return 1;
    }
}
} // namespace

QDateTime shift(const QDateTime &value, int amount, int unit)
{
    // QDate::addMonths clamps to the last day of a shorter month, and the time of day is kept.
    if (unit == Month)
        return QDateTime(value.date().addMonths(amount), value.time());
    // For example, 2 weeks becomes 2 * 10080 = 20160 minutes; the product is done in qint64.
    return WallClock::addMinutes(value, amount * minutesPer(unit));
}

// For example, a start at 10:00 with a period of 30 minutes gives a reminder at 09:30.
QDateTime reminderDate(const QDateTime &start, int period, int unit) { return shift(start, -period, unit); }

int wholeUnitsBetween(const QDateTime &from, const QDateTime &to, int unit)
{
    if (!from.isValid() || !to.isValid() || to <= from)
        return 0;
    if (unit == Month) {
        // Estimates from the month numbers, then steps back while that many months overshoots:
        // from 31 Jan 10:00 to 1 Mar 09:00 the estimate is 2, 31 Mar is too late, and the end of
        // February fits, giving 1.
        int months = (to.date().year() - from.date().year()) * 12 + to.date().month() - from.date().month();
        while (months > 0 && shift(from, months, Month) > to)
            --months;
        return months;
    }
    // The division truncates: 150 minutes counted in hours is 2.
    return int(WallClock::minutesBetween(from, to) / minutesPer(unit));
}

bool parsePeriod(const QString &text, int *period)
{
    // Trimmed text of one to six digits only, so "+5", "-1", "1.5" and "" fail; the largest value,
    // 999999, fits an int.
    static const QRegularExpression whole(QStringLiteral("^\\d{1,6}$"));
    const QString t = text.trimmed();
    if (!whole.match(t).hasMatch())
        return false;
    *period = t.toInt();
    return true;
}

Postponement postpone(const QDateTime &now, const QDateTime &start, int period, int unit)
{
    Postponement p;
    p.unit = unit == None ? Minute : unit;
    p.reminderDate = shift(now, period, p.unit);
    // For example, with now 10:00, start 12:00 and a period of 30 minutes, the reminder moves to
    // 10:30 and the new period is 90. When the start is not later than the new reminder, the
    // period is 0.
    p.period = wholeUnitsBetween(p.reminderDate, start, p.unit);
    return p;
}

} // namespace tess::ReminderUnit
