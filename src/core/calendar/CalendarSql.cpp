/*
 * Builds SQL text for calendar queries by string concatenation; date bounds come from
 * WhereBuilder::dateLiteral and numbers from QString::number.
 */
#include "CalendarSql.h"

#include "core/lists/WhereBuilder.h"

namespace tess::CalendarSql {

QString dateTimeLiteral(const QDateTime &value)
{
    // HH gives a 24-hour clock, so half past two in the afternoon becomes 14:30:00.
    return QLatin1Char('#') + value.toString(QStringLiteral("MM/dd/yyyy HH:mm:ss")) + QLatin1Char('#');
}

QString onDay(const QString &field, const QDate &day)
{
    // Half-open range: a value at 23:59:59 of `day` matches, one at the following midnight does
    // not.
    return field + QStringLiteral(" >= ") + WhereBuilder::dateLiteral(day) + QStringLiteral(" AND ") + field
        + QStringLiteral(" < ") + WhereBuilder::dateLiteral(day.addDays(1));
}

QString ownEvents(const QDate &day, int userKey)
{
    return QStringLiteral("select PKey,ESubject,StatusDesc,StartDate,Status,Initiator from calendarlist where ")
        + onDay(QStringLiteral("startdate"), day) + QStringLiteral(" and UserRecord=") + QString::number(userKey)
        + QStringLiteral(" order by startdate");
}

QString participantEvents(const QDate &day, int personKey)
{
    // An empty string, which readEvents in DayEvents treats as no query at all.
    if (personKey <= 0)
        return {};
    return QStringLiteral("select PKey,ESubject,StatusDesc,StartDate,Status,Initiator from calendarrepr where ")
        + onDay(QStringLiteral("startdate"), day) + QStringLiteral(" and PersonKey=") + QString::number(personKey)
        + QStringLiteral(" order by startdate");
}

} // namespace tess::CalendarSql
