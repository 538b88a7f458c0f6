#pragma once

#include "core/import/CalendarItems.h"

#include "core/data/DataError.h"

#include <QByteArray>
#include <QDate>
#include <QTimeZone>
#include <QVector>

namespace tess {

class DataGateway;

// Who a feed is for, and what they may see (their users row as it stands).
struct FeedUser {
    int key = 0;
    int personKey = 0;
    bool administrator = false;
    bool taskShow = false;   // the TaskShow right
    bool personShow = false; // the PersonShow right
    bool birthdays = false;  // the feed's option
};

// The items of one feed, read from the database.
struct CalendarFeedItems {
    QVector<CalendarTask> tasks;
    QVector<int> taskKeys;
    QVector<CalendarEvent> events; // events, then birthdays
    QVector<int> eventKeys;
    QString databaseId; // DatabaseId.h: part of every UID
};

// A user's calendar as a subscription feed, from 30 days back to a year
// ahead of `today`: the events the user's calendar shows (those they made
// and those their person takes part in; nobody else's), the open tasks of
// their person when they may see tasks, and, when they chose so and may see
// persons, the birthdays of the persons they entered. Reading and writing
// are apart, so that a server holds its database connection only for the
// reading.
namespace CalendarFeed {

inline constexpr int kDaysBack = 30;
inline constexpr int kDaysAhead = 365;

DataStatus read(DataGateway &gateway, const FeedUser &user, const QDate &today, CalendarFeedItems *out);
// The iCalendar text, times in UTC taken as `zone`'s wall clock; the items
// without a stamp of their own (birthdays) carry `today`'s as DTSTAMP, so
// the text of unchanged records is the same all day.
QByteArray write(const CalendarFeedItems &items, const QTimeZone &zone, const QDate &today, const QString &name);

} // namespace CalendarFeed

} // namespace tess
