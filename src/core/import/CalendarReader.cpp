/*
 * Turns iCalendar bytes into CalendarTask and CalendarEvent values. read hands the data to
 * libical's parser, then walks the component tree depth-first, converting each VTODO and VEVENT it
 * meets without looking inside them. Every time passes through zoneOf and wallClock, so stored
 * times are local wall-clock times with no zone of their own. The parsed tree is freed before read
 * returns, and problems explains an empty result. readFile feeds a file's bytes to read.
 */
#include "CalendarReader.h"

#include "LenientLines.h"
#include "ReadWholeFile.h"

#include <QFile>

#include <libical/ical.h>

namespace tess {

namespace {

// libical gives a null pointer for an absent value; it becomes a null QString, so the field reads
// as empty.
QString text(const char *value) { return value ? QString::fromUtf8(value) : QString(); }

// The zone a time of property `kind` is written in: the system's zone
// database knows a TZID better than a file's VTIMEZONE, which is only the
// fallback (zones named by one program alone); a time without TZID keeps
// the zone libical gave it (UTC, or none: floating).
icaltimezone *zoneOf(icalcomponent *c, icalproperty_kind kind, const icaltimetype &t)
{
    // Only the first property of this kind is looked at. Its TZID wins over t.zone only when
    // libical's builtin zone database knows the name.
    if (icalproperty *p = icalcomponent_get_first_property(c, kind)) {
        if (icalparameter *tzid = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER)) {
            if (const char *name = icalparameter_get_tzid(tzid)) {
                if (icaltimezone *system = icaltimezone_get_builtin_timezone(name))
                    return system;
            }
        }
    }
    // Otherwise the zone libical attached while parsing is used: UTC, a zone from the file, or
    // null for a floating time.
    return const_cast<icaltimezone *>(t.zone);
}

// A wall-clock time of this workstation: a time of a zone (UTC or a TZID)
// becomes the local wall clock; floating times and dates are taken as
// written.
QDateTime wallClock(icaltimetype t, icaltimezone *zone = nullptr)
{
    // A missing or malformed time gives an invalid QDateTime, which the item structs read as
    // "none".
    if (icaltime_is_null_time(t) || !icaltime_is_valid_time(t))
        return {};
    // A date-only value becomes midnight of that day and is never shifted by a zone.
    if (t.is_date)
        return QDateTime(QDate(t.year, t.month, t.day), QTime(0, 0));
    // A zoned time is first converted to UTC. Example: 09:00 in a zone two hours ahead of UTC
    // becomes 07:00 UTC, which the branch below turns into this machine's clock.
    if (zone && !icaltime_is_utc(t)) {
        t.zone = zone;
        t = icaltime_convert_to_zone(t, icaltimezone_get_utc_timezone());
    }
    const QDate date(t.year, t.month, t.day);
    const QTime time(t.hour, t.minute, t.second);
    // A UTC time, whether written with Z or converted above, becomes local time. It is rebuilt
    // from its date and time, so the result carries no offset of its own.
    if (icaltime_is_utc(t)) {
        const QDateTime local = QDateTime(date, time, Qt::UTC).toLocalTime();
        return QDateTime(local.date(), local.time());
    }
    return QDateTime(date, time);
}

QDateTime wallClock(icalcomponent *c, icalproperty_kind kind, const icaltimetype &t)
{
    return wallClock(t, zoneOf(c, kind, t));
}

// `none` is returned when the property is absent, so callers can tell a missing value (-1 for
// percent complete) from a written 0.
int intProperty(icalcomponent *c, icalproperty_kind kind, int (*get)(const icalproperty *), int none)
{
    icalproperty *p = icalcomponent_get_first_property(c, kind);
    return p ? get(p) : none;
}

CalendarTask taskOf(icalcomponent *c)
{
    CalendarTask t;
    // The summary is trimmed, but the description is kept exactly as written.
    t.summary = text(icalcomponent_get_summary(c)).trimmed();
    t.notes = text(icalcomponent_get_description(c));
    t.start = wallClock(c, ICAL_DTSTART_PROPERTY, icalcomponent_get_dtstart(c));
    t.due = wallClock(c, ICAL_DUE_PROPERTY, icalcomponent_get_due(c));
    // The status is matched by its text, so an unknown status gives key 0.
    if (icalproperty *p = icalcomponent_get_first_property(c, ICAL_STATUS_PROPERTY))
        t.statusKey = CalendarStatus::keyOf(text(icalproperty_get_value_as_string(p)));
    // A missing PRIORITY counts as 0, which maps to key 0. Example: PRIORITY:2 gives key 3 (high).
    t.priorityKey = CalendarStatus::priorityKeyOf(intProperty(c, ICAL_PRIORITY_PROPERTY, icalproperty_get_priority, 0));
    t.percentComplete = intProperty(c, ICAL_PERCENTCOMPLETE_PROPERTY, icalproperty_get_percentcomplete, -1);
    return t;
}

CalendarEvent eventOf(icalcomponent *c)
{
    CalendarEvent e;
    e.summary = text(icalcomponent_get_summary(c)).trimmed();
    e.location = text(icalcomponent_get_location(c));
    e.notes = text(icalcomponent_get_description(c));
    e.start = wallClock(c, ICAL_DTSTART_PROPERTY, icalcomponent_get_dtstart(c));
    e.end = wallClock(c, ICAL_DTEND_PROPERTY, icalcomponent_get_dtend(c));
    // Only the first alarm that has a TRIGGER is used; the loop breaks after it.
    for (icalcomponent *a = icalcomponent_get_first_component(c, ICAL_VALARM_COMPONENT); a;
         a = icalcomponent_get_next_component(c, ICAL_VALARM_COMPONENT)) {
        icalproperty *trigger = icalcomponent_get_first_property(a, ICAL_TRIGGER_PROPERTY);
        if (!trigger)
            continue;
        const icaltriggertype tr = icalproperty_get_trigger(trigger);
        e.reminderSet = true;
        // Absolute trigger: the minutes from the alarm to the start. Example: an alarm at 08:45
        // with a start at 09:00 gives 15. Without a valid start it gives 0.
        if (!icaltime_is_null_time(tr.time)) {
            const QDateTime at = wallClock(tr.time);
            e.reminderMinutes = e.start.isValid() && at.isValid() ? int(at.secsTo(e.start) / 60) : 0;
        } else {
            // Relative trigger: a duration before the start is negative. Example: -PT15M is -900
            // seconds, and negating it and dividing by 60 gives 15.
            e.reminderMinutes = -icaldurationtype_as_int(tr.duration) / 60;
        }
        break;
    }
    for (icalproperty *p = icalcomponent_get_first_property(c, ICAL_ATTENDEE_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_ATTENDEE_PROPERTY)) {
        CalendarAttendee who;
        // The "mailto:" scheme (7 characters) is stripped whatever its case; any other value is
        // kept as given.
        who.email = text(icalproperty_get_attendee(p));
        if (who.email.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
            who.email = who.email.mid(7);
        if (icalparameter *cn = icalproperty_get_first_parameter(p, ICAL_CN_PARAMETER))
            who.name = text(icalparameter_get_cn(cn));
        e.attendees.append(who);
    }
    return e;
}

// VTODO and VEVENT are collected and their children are not visited. Any other component, such as
// VCALENDAR, is searched through recursively.
void collect(icalcomponent *c, CalendarReader::Result &r)
{
    const icalcomponent_kind kind = icalcomponent_isa(c);
    if (kind == ICAL_VTODO_COMPONENT) {
        r.tasks.append(taskOf(c));
        return;
    }
    if (kind == ICAL_VEVENT_COMPONENT) {
        r.events.append(eventOf(c));
        return;
    }
    for (icalcomponent *child = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT); child;
         child = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT))
        collect(child, r);
}

} // namespace

CalendarReader::Result CalendarReader::read(const QByteArray &data)
{
    Result r;
    const QByteArray text = withoutBlankLinesInFolds(data);
    // constData of a QByteArray is NUL-terminated, as the parser's C string requires.
    icalcomponent *root = icalparser_parse_string(text.constData());
    if (!root) {
        r.problems << QStringLiteral("no calendar data found");
        return r;
    }
    // A file of several calendars parses into an XROOT holding them.
    collect(root, r);
    // collect has already copied every value into Qt types, so the tree can be freed here.
    icalcomponent_free(root);
    // A file that parses but holds neither kind of item is reported, yet still returned normally.
    if (r.tasks.isEmpty() && r.events.isEmpty())
        r.problems << QStringLiteral("no to-do or event found");
    return r;
}

CalendarReader::Result CalendarReader::readFile(const QString &path) { return readWholeFile<Result>(path, &read); }

} // namespace tess
