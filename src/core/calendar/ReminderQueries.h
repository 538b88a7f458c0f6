#pragma once

#include <QDateTime>
#include <QString>

namespace tess {

// The queries of the reminder check and the reminder window. A reminder is
// due when it is on and its RemDate is not later than now, compared as
// dates. A user without a person has no participant reminders.
namespace ReminderQueries {

// "where UserRecord=<user> AND Remind=1 and RemDate <= #now#"
QString ownFilter(int userKey, const QDateTime &now);
// "where PersonKey=<person> ..."; empty when personKey is 0 or less.
QString participantFilter(int personKey, const QDateTime &now);

// The check: keys of due events (empty text for an empty filter).
QString dueOwn(const QString &ownFilter);
QString dueParticipant(const QString &participantFilter);

// The earliest reminder still to come after `now`: one value, null when
// none (empty text for a person key of 0 or less).
QString nextOwn(int userKey, const QDateTime &now);
QString nextParticipant(int personKey, const QDateTime &now);

// The reminder window's rows.
QString windowOwn(const QString &ownFilter);
QString windowParticipant(const QString &participantFilter);

} // namespace ReminderQueries

} // namespace tess
