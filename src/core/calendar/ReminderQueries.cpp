/*
 * Builds the SQL text of the reminder check and the reminder window. Filters pick a user's own
 * rows by UserRecord or a person's participant rows by PersonKey, each with Remind=1 and a RemDate
 * bound against now. The select builders put a fixed select in front of such a filter. An empty
 * filter, which a person key of 0 or less produces, gives empty query text, and callers skip empty
 * text.
 */
#include "ReminderQueries.h"

#include "CalendarSql.h"

namespace tess::ReminderQueries {

namespace {
// Uses <= so a reminder set for exactly now is due; laterTail uses > so that same reminder is not
// also reported as the next one.
QString dueTail(const QDateTime &now)
{
    return QStringLiteral(" AND Remind=1 and RemDate <= ") + CalendarSql::dateTimeLiteral(now);
}
// Reminders still to come, after `now`.
QString laterTail(const QDateTime &now)
{
    return QStringLiteral(" AND Remind=1 and RemDate > ") + CalendarSql::dateTimeLiteral(now);
}
// An empty filter gives empty text, so participantFilter(0, now) returns "" and dueParticipant("")
// returns "" as well.
QString withFilter(const QString &select, const QString &filter)
{
    return filter.isEmpty() ? QString() : select + filter;
}
} // namespace

QString ownFilter(int userKey, const QDateTime &now)
{
    return QStringLiteral("where UserRecord=") + QString::number(userKey) + dueTail(now);
}

QString participantFilter(int personKey, const QDateTime &now)
{
    // A key of 0 or less means the user has no person, so there are no participant rows to ask
    // for.
    if (personKey <= 0)
        return {};
    return QStringLiteral("where PersonKey=") + QString::number(personKey) + dueTail(now);
}

QString nextOwn(int userKey, const QDateTime &now)
{
    return QStringLiteral("select min(RemDate) from Calendar where UserRecord=") + QString::number(userKey) + laterTail(now);
}

QString nextParticipant(int personKey, const QDateTime &now)
{
    if (personKey <= 0)
        return {};
    return QStringLiteral("select min(RemDate) from CalendarRepr where PersonKey=") + QString::number(personKey)
           + laterTail(now);
}

QString dueOwn(const QString &filter) { return withFilter(QStringLiteral("select PKey,RemDate from Calendar "), filter); }

QString dueParticipant(const QString &filter)
{
    return withFilter(QStringLiteral("select PKey,RemDate from CalendarRepr "), filter);
}

QString windowOwn(const QString &filter)
{
    // The own rows of the window come from CalendarRem, so that source must have the UserRecord,
    // Remind and RemDate columns the filter names.
    return withFilter(QStringLiteral("select PKey,ESubject,SDate, STime from CalendarRem "), filter);
}

QString windowParticipant(const QString &filter)
{
    return withFilter(QStringLiteral("select PKey,ESubject,SDate, STime,CalPartKey from CalendarRepr "), filter);
}

} // namespace tess::ReminderQueries
