/*
 * Builds one iCalendar text with libical from tasks and events: each task becomes a VTODO and each
 * event a VEVENT. Writer::addCommon gives both kinds their UID, stamps, summary and notes. Stored
 * times are wall-clock values read in the chosen zone and written in UTC. Events running from one
 * midnight to a later midnight are written as dates instead. The key vectors run parallel to the
 * task and event vectors and feed the generated UIDs.
 */
#include "CalendarWriter.h"

#include <QDateTime>
#include <QSet>

#include <libical/ical.h>

namespace tess {

namespace {

icaltimetype wallClock(const QDateTime &dt)
{
    // Only the fields are copied and dt's zone is not carried over, so the caller decides which
    // zone the value means.
    icaltimetype t = icaltime_null_time();
    t.year = dt.date().year();
    t.month = dt.date().month();
    t.day = dt.date().day();
    t.hour = dt.time().hour();
    t.minute = dt.time().minute();
    t.second = dt.time().second();
    t.is_date = 0;
    return t;
}

// A stored wall-clock value read as `zone`'s, in UTC.
icaltimetype utcTime(const QDateTime &wall, const QTimeZone &zone)
{
    // The wall time's own time spec is dropped and the value is reread in zone. For example, 09:00
    // in a zone two hours ahead of UTC becomes 07:00 UTC.
    const QDateTime local(wall.date(), wall.time(), zone);
    icaltimetype t = wallClock(local.toUTC());
    t.zone = icaltimezone_get_utc_timezone();
    return t;
}

struct Writer {
    QTimeZone zone;

    icaltimetype time(const QDateTime &dt) const { return utcTime(dt, zone); }

    // A record stamp as DTSTAMP wants it (UTC); now without one.
    icaltimetype stamp(const QDateTime &modified) const
    {
        // Every component gets a DTSTAMP, so a record with no stamp gets the current time.
        if (!modified.isValid())
            return icaltime_current_time_with_zone(icaltimezone_get_utc_timezone());
        return utcTime(modified, zone);
    }

    void addCommon(icalcomponent *c, const QString &uid, const QString &summary, const QString &notes,
                   const QDateTime &modified) const;
};

icaltimetype icalDate(const QDate &d)
{
    icaltimetype t = icaltime_null_date();
    t.year = d.year();
    t.month = d.month();
    t.day = d.day();
    return t;
}

// An event from midnight to a later midnight takes whole days: it is
// written as dates (the end day not included), as calendars write an
// all-day event, not as two midnights.
bool isWholeDays(const CalendarEvent &e)
{
    // For example, day 2 00:00 to day 4 00:00 gives DTSTART day 2 and DTEND day 4, covering days 2
    // and 3. Two equal midnights are not whole days.
    return e.start.isValid() && e.end.isValid() && e.end > e.start && e.start.time() == QTime(0, 0)
        && e.end.time() == QTime(0, 0);
}

QByteArray utf8(const QString &s) { return s.toUtf8(); }

bool addOnce(QSet<QString> &seen, const QString &value)
{
    if (seen.contains(value))
        return false;
    seen.insert(value);
    return true;
}

void Writer::addCommon(icalcomponent *c, const QString &uid, const QString &summary, const QString &notes,
                       const QDateTime &modified) const
{
    icalcomponent_add_property(c, icalproperty_new_uid(utf8(uid).constData()));
    icalcomponent_add_property(c, icalproperty_new_dtstamp(stamp(modified)));
    // LAST-MODIFIED is written only when the record has a stamp.
    if (modified.isValid())
        icalcomponent_add_property(c, icalproperty_new_lastmodified(stamp(modified)));
    icalcomponent_add_property(c, icalproperty_new_summary(utf8(summary).constData()));
    if (!notes.isEmpty())
        icalcomponent_add_property(c, icalproperty_new_description(utf8(notes).constData()));
}

icalproperty_status statusOf(int key)
{
    switch (key) {
    case 1: return ICAL_STATUS_NEEDSACTION;
    case 2: return ICAL_STATUS_INPROCESS;
    case 3: return ICAL_STATUS_COMPLETED;
    case 6: return ICAL_STATUS_CANCELLED;
    // Any other key maps to no status, and then no STATUS property is written.
    default: return ICAL_STATUS_NONE;
    }
}

} // namespace

QByteArray CalendarWriter::write(const QVector<CalendarTask> &tasks, const QVector<int> &taskKeys,
                                 const QVector<CalendarEvent> &events, const QVector<int> &eventKeys,
                                 const Options &options)
{
    const Writer w{options.zone.isValid() ? options.zone : QTimeZone::systemTimeZone()};
    // A record's own UID wins. Otherwise the UID is built from the kind and the key before a fixed
    // domain, with the database id placed after the key when the options give one.
    const auto uidOf = [&options](const QString &own, const char *kind, int key) {
        if (!own.isEmpty())
            return own;
        if (options.databaseId.isEmpty())
            return QStringLiteral("%1-%2@tessarine").arg(QLatin1String(kind)).arg(key);
        return QStringLiteral("%1-%2-%3@tessarine").arg(QLatin1String(kind)).arg(key).arg(options.databaseId);
    };
    icalcomponent *cal = icalcomponent_new(ICAL_VCALENDAR_COMPONENT);
    icalcomponent_add_property(cal, icalproperty_new_version("2.0"));
    icalcomponent_add_property(cal, icalproperty_new_prodid("-//Tessarine//Tessarine " TESSARINE_VERSION "//EN"));
    if (!options.name.isEmpty()) {
        icalproperty *name = icalproperty_new_x(utf8(options.name).constData());
        icalproperty_set_x_name(name, "X-WR-CALNAME");
        icalcomponent_add_property(cal, name);
    }
    for (int i = 0; i < tasks.size(); ++i) {
        const CalendarTask &t = tasks[i];
        icalcomponent *c = icalcomponent_new(ICAL_VTODO_COMPONENT);
        // When the key list is too short, the task's 1-based position stands in, so task 0 gets
        // key 1.
        w.addCommon(c, uidOf(t.uid, "task", taskKeys.value(i, i + 1)), t.summary, t.notes, t.modified);
        if (t.start.isValid())
            icalcomponent_add_property(c, icalproperty_new_dtstart(w.time(t.start)));
        if (t.due.isValid())
            icalcomponent_add_property(c, icalproperty_new_due(w.time(t.due)));
        if (t.percentComplete >= 0)
            icalcomponent_add_property(c, icalproperty_new_percentcomplete(std::clamp(t.percentComplete, 0, 100)));
        if (statusOf(t.statusKey) != ICAL_STATUS_NONE)
            icalcomponent_add_property(c, icalproperty_new_status(statusOf(t.statusKey)));
        // A priority of 0 writes no PRIORITY property.
        if (const int p = CalendarStatus::icalPriorityOf(t.priorityKey))
            icalcomponent_add_property(c, icalproperty_new_priority(p));
        icalcomponent_add_component(cal, c);
    }
    for (int i = 0; i < events.size(); ++i) {
        const CalendarEvent &e = events[i];
        icalcomponent *c = icalcomponent_new(ICAL_VEVENT_COMPONENT);
        w.addCommon(c, uidOf(e.uid, "event", eventKeys.value(i, i + 1)), e.summary, e.notes, e.modified);
        if (!e.location.isEmpty())
            icalcomponent_add_property(c, icalproperty_new_location(utf8(e.location).constData()));
        if (isWholeDays(e)) {
            icalcomponent_add_property(c, icalproperty_new_dtstart(icalDate(e.start.date())));
            icalcomponent_add_property(c, icalproperty_new_dtend(icalDate(e.end.date())));
        } else {
            if (e.start.isValid())
                icalcomponent_add_property(c, icalproperty_new_dtstart(w.time(e.start)));
            // DTEND is left out when the end is missing or lies before the start.
            if (e.end.isValid() && e.end >= e.start)
                icalcomponent_add_property(c, icalproperty_new_dtend(w.time(e.end)));
        }
        QSet<QString> written; // a person who takes part twice is one attendee
        for (const CalendarAttendee &a : e.attendees) {
            // Attendees without an address are skipped. Duplicates are found by the trimmed,
            // lower-cased address, but the address is written as given.
            if (a.email.isEmpty() || !addOnce(written, a.email.trimmed().toLower()))
                continue;
            icalproperty *p = icalproperty_new_attendee(utf8(QStringLiteral("mailto:") + a.email).constData());
            if (!a.name.isEmpty())
                icalproperty_add_parameter(p, icalparameter_new_cn(utf8(a.name).constData()));
            icalcomponent_add_property(c, p);
        }
        if (e.reminderSet) {
            icalcomponent *alarm = icalcomponent_new(ICAL_VALARM_COMPONENT);
            icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
            icalcomponent_add_property(alarm, icalproperty_new_description(utf8(e.summary).constData()));
            icaltriggertype trigger{};
            trigger.time = icaltime_null_time();
            // The trigger is a negative duration before the start: 15 minutes gives -900 seconds.
            trigger.duration = icaldurationtype_from_int(-e.reminderMinutes * 60);
            icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
            icalcomponent_add_component(c, alarm);
        }
        icalcomponent_add_component(cal, c);
    }
    // The _r variant returns a buffer the caller owns, so it is copied into out before free().
    // Freeing cal also frees every component added into it.
    char *text = icalcomponent_as_ical_string_r(cal);
    QByteArray out(text);
    free(text);
    icalcomponent_free(cal);
    return out;
}

} // namespace tess
