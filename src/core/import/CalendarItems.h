#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

namespace tess {

// A to-do of a calendar file.
struct CalendarTask {
    QString summary;
    QDateTime start; // invalid when none
    QDateTime due;
    QString notes;
    int statusKey = 0;       // key of the status list (0: none given)
    int priorityKey = 0;     // key of the priority list (0: none given)
    int percentComplete = -1; // -1: none given
    // For writing: the UID (empty: made from the record's key) and the
    // record's stamp (DTSTAMP and LAST-MODIFIED; invalid: now).
    QString uid;
    QDateTime modified;

    // The same to-do: what it says, not where it was written from.
    bool operator==(const CalendarTask &o) const
    {
        return summary == o.summary && start == o.start && due == o.due && notes == o.notes
            && statusKey == o.statusKey && priorityKey == o.priorityKey && percentComplete == o.percentComplete;
    }
};

struct CalendarAttendee {
    QString name;
    QString email;
    bool operator==(const CalendarAttendee &) const = default;
};

// An event of a calendar file.
struct CalendarEvent {
    QString summary;
    QString location;
    QDateTime start;
    QDateTime end;
    QString notes;
    bool reminderSet = false;
    int reminderMinutes = 0; // before the start
    QVector<CalendarAttendee> attendees;
    QString uid;        // as CalendarTask's
    QDateTime modified;

    // The same event: what it says, not where it was written from.
    bool operator==(const CalendarEvent &o) const
    {
        return summary == o.summary && location == o.location && start == o.start && end == o.end
            && notes == o.notes && reminderSet == o.reminderSet && reminderMinutes == o.reminderMinutes
            && attendees == o.attendees;
    }
};

// The status list's keys for the iCalendar statuses and back.
namespace CalendarStatus {
int keyOf(const QString &icalStatus);   // "NEEDS-ACTION" 1, "IN-PROCESS" 2, "COMPLETED" 3, "CANCELLED" 6; else 0
QString icalOf(int key);                // the reverse; empty for other keys
int priorityKeyOf(int icalPriority);    // 1-4 high (3), 5 normal (2), 6-9 low (1), 0 none (0)
int icalPriorityOf(int key);            // 3 -> 1, 2 -> 5, 1 -> 9, else 0
} // namespace CalendarStatus

} // namespace tess
