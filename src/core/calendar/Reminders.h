#pragma once

#include "core/data/DataError.h"

#include <QDateTime>
#include <QVariant>
#include <QVector>

namespace tess {

class DataGateway;

// One row of the reminder window: an event of the user's own, or one they
// take part in (`participant` then holds the CalParticipant row).
struct ReminderRow {
    qint64 event = 0;
    qint64 participant = 0;
    QString subject;
    QVariant day;  // SDate, null when none
    QVariant time; // STime, null when none
};

// The reminders of one user as the check and the reminder window read and
// change them; the filters come from ReminderQueries.
namespace Reminders {

// How many reminders are due under the two filters (an empty filter adds none).
DataStatus dueCount(DataGateway &gateway, const QString &ownFilter, const QString &participantFilter, int *count);
// When the next reminder of the user (own events, and those of `personKey`
// as a participant) falls due after `now`; invalid when none is set.
DataStatus nextDue(DataGateway &gateway, int userKey, int personKey, const QDateTime &now, QDateTime *next);
// The window's rows under one filter; `participant` tells which kind.
DataStatus windowRows(DataGateway &gateway, const QString &filter, bool participant, QVector<ReminderRow> *out);

// "Remind after": a participant is reminded again `period` `unit`s from
// now; an own event's reminder is postponed as ReminderUnit::postpone says.
// A row gone meanwhile is nothing to do.
DataStatus remindAgain(DataGateway &gateway, const ReminderRow &row, const QDateTime &now, int period, int unit,
                       int userKey);
// "Stop reminding": the row's reminder is turned off.
DataStatus stop(DataGateway &gateway, const ReminderRow &row);

} // namespace Reminders

} // namespace tess
