#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace tess {

// SQL pieces of the calendar: day ranges instead of day()/month()/year()
// comparisons (they use the date indexes and need no functions), and the
// queries of the day grid.
namespace CalendarSql {

// "#MM/dd/yyyy hh:mm:ss#", which the dialect turns into the engine's form.
QString dateTimeLiteral(const QDateTime &value);
// "field >= #D# AND field < #D+1#": the values that fall on `day`.
QString onDay(const QString &field, const QDate &day);

// The user's own events of the day, and the events of the day in which the
// user's person takes part (empty when the user has no person).
QString ownEvents(const QDate &day, int userKey);
QString participantEvents(const QDate &day, int personKey);

} // namespace CalendarSql

} // namespace tess
