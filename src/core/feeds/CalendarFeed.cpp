/*
 * Gathers one user's calendar feed from the database and turns it into iCalendar text. read fills
 * a CalendarFeedItems in three stages (events, then open tasks, then birthdays), and each stage
 * runs only while the earlier ones succeeded, so the first failing status is the one returned.
 * Birthdays go into the same event and key lists as the events, after them. write works on the
 * gathered items alone and touches no database.
 */
#include "CalendarFeed.h"

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/data/SqlDialect.h"
#include "core/export/CalendarWriter.h"
#include "core/export/DatabaseId.h"
#include "core/export/RecordExport.h"

namespace tess::CalendarFeed {

namespace {

// Tasks still to do: a status the status list does not mark finished
// (StatusR 0), or none.
DataStatus openTaskKeys(DataGateway &g, int personKey, const QDateTime &from, const QDateTime &to,
                        QVector<qint64> *out)
{
    const SqlDialect &d = g.dialect();
    // The person key is pasted in as a number and the dates go through the dialect's literal form.
    // A task is kept when it overlaps the window; a missing DeliveryDate or StartDate leaves that
    // side open.
    const QString sql = QStringLiteral("select PKey from Task where Manager=%1 and (Status is null or Status not in "
                                       "(select PKey from Statusn where StatusR = 0)) "
                                       "and (DeliveryDate is null or DeliveryDate >= %2) "
                                       "and (StartDate is null or StartDate <= %3) order by PKey")
                            .arg(personKey)
                            .arg(d.dateLiteral(from), d.dateLiteral(to));
    return g.readRows(sql, [out](const StreamRow &r) {
        out->append(wholeOrZero(r.value(0)));
        return true;
    });
}

// The day a birthday falls on in `year` (28 February for 29 February in a
// common year).
QDate birthdayIn(const QDate &born, int year)
{
    const QDate d(year, born.month(), born.day());
    return d.isValid() ? d : QDate(year, 2, 28);
}

DataStatus birthdays(DataGateway &g, int userKey, const QDate &from, const QDate &to, CalendarFeedItems *out)
{
    const QString sql = QStringLiteral("select PKey, Fullname, FirstName, LastName, Birthday from Person "
                                       "where UserRecord=%1 and Birthday is not null order by PKey")
                            .arg(userKey);
    return g.readRows(sql, [&](const StreamRow &r) {
        const QDate born = r.value(4).toDateTime().date();
        if (!born.isValid())
            return true;
        const int key = wholeOrZero(r.value(0));
        QString name = nullToEmpty(r.value(1)).trimmed();
        // With no Fullname, the first and last names are joined, and the outer trim drops the
        // blank when either of them is empty.
        if (name.isEmpty())
            name = (nullToEmpty(r.value(2)).trimmed() + u' ' + nullToEmpty(r.value(3)).trimmed()).trimmed();
        // The window can cover parts of more than one year, so a person may appear twice. Today
        // 2024-06-15 gives 2024-05-16 to 2025-06-15, and someone born 1990-06-01 gets "… 34
        // birthday" on 2024-06-01 and "… 35 birthday" on 2025-06-01. Days before the birth itself
        // are skipped.
        for (int year = from.year(); year <= to.year(); ++year) {
            const QDate day = birthdayIn(born, year);
            if (day < from || day > to || day < born)
                continue;
            CalendarEvent e;
            e.summary = QStringLiteral("%1 %2 birthday").arg(name).arg(year - born.year());
            e.start = QDateTime(day, QTime(0, 0));
            e.end = QDateTime(day.addDays(1), QTime(0, 0));
            // Key, year and database id give each occurrence its own UID.
            e.uid = QStringLiteral("birthday-%1-%2-%3@tessarine").arg(key).arg(year).arg(out->databaseId);
            out->events.append(e);
            out->eventKeys.append(key);
        }
        return true;
    });
}

} // namespace

DataStatus read(DataGateway &g, const FeedUser &user, const QDate &today, CalendarFeedItems *out)
{
    *out = CalendarFeedItems();
    out->databaseId = DatabaseId::of(g);
    // Ending at 23:59:59 takes in all of the last day for the event and task queries; birthdays
    // compare plain days.
    const QDate fromDay = today.addDays(-kDaysBack);
    const QDate toDay = today.addDays(kDaysAhead);
    const QDateTime from(fromDay, QTime(0, 0));
    const QDateTime to(toDay, QTime(23, 59, 59));
    QVector<qint64> keys;
    DataStatus st = RecordExport::eventKeysOf(g, user.key, user.personKey, &keys, from, to);
    if (st && !keys.isEmpty())
        st = RecordExport::events(g, keys, &out->events, &out->eventKeys);
    // Open tasks are read only for a user linked to a person who is an administrator or holds
    // TaskShow. The keys vector is reused for them.
    if (st && user.personKey > 0 && (user.administrator || user.taskShow)) {
        keys.clear();
        st = openTaskKeys(g, user.personKey, from, to, &keys);
        if (st && !keys.isEmpty())
            st = RecordExport::tasks(g, keys, &out->tasks, &out->taskKeys);
    }
    if (st && user.birthdays && (user.administrator || user.personShow))
        st = birthdays(g, user.key, fromDay, toDay, out);
    return st;
}

QByteArray write(const CalendarFeedItems &items, const QTimeZone &zone, const QDate &today, const QString &name)
{
    // Works on a copy, so the items stay unchanged. Events without a modified stamp get today's
    // midnight.
    QVector<CalendarEvent> events = items.events;
    const QDateTime dayStamp(today, QTime(0, 0));
    for (CalendarEvent &e : events) {
        if (!e.modified.isValid())
            e.modified = dayStamp;
    }
    return CalendarWriter::write(items.tasks, items.taskKeys, events, items.eventKeys, {zone, name, items.databaseId});
}

} // namespace tess::CalendarFeed
