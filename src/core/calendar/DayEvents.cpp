/*
 * Runs the two day queries of CalendarSql through the gateway, turns each row into a DayEvent and
 * hands both lists to DayGridLayout::merge. The participant query also collects each row's
 * initiator into a vector parallel to its events, which merge reads by index.
 */
#include "DayEvents.h"

#include "CalendarSql.h"
#include "DayGridLayout.h"

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"

namespace tess {

namespace DayEvents {

namespace {

// The events of one query, with the initiators of participant events.
QVector<DayEvent> readEvents(DataGateway &gateway, const QString &sql, QVector<QString> *initiators, DataStatus *status)
{
    QVector<DayEvent> events;
    // An empty query leaves `status` untouched and yields no events.
    if (sql.isEmpty())
        return events;
    Recordset rs;
    *status = gateway.openRecordset(rs, sql);
    if (!*status)
        return events;
    // The recordCount check keeps an empty result from being walked.
    for (rs.moveFirst(); rs.recordCount() > 0 && !rs.isEof(); rs.moveNext()) {
        DayEvent e;
        e.key = wholeOrZero(rs.value(QStringLiteral("PKey")));
        e.subject = nullToEmpty(rs.value(QStringLiteral("ESubject")));
        e.status = nullToEmpty(rs.value(QStringLiteral("StatusDesc")));
        e.start = rs.value(QStringLiteral("StartDate")).toDateTime();
        events.push_back(e);
        if (initiators)
            initiators->push_back(nullToEmpty(rs.value(QStringLiteral("Initiator"))));
    }
    return events;
}

} // namespace

DataStatus read(DataGateway &gateway, const QDate &day, int userKey, int personKey, QVector<DayEvent> *out)
{
    DataStatus st;
    QVector<DayEvent> own = readEvents(gateway, CalendarSql::ownEvents(day, userKey), nullptr, &st);
    QVector<QString> initiators;
    QVector<DayEvent> invited;
    // The participant query runs only when the own query succeeded; the returned status is that of
    // the last query run, and on failure `out` still receives the merge of whatever was read.
    if (st)
        invited = readEvents(gateway, CalendarSql::participantEvents(day, personKey), &initiators, &st);
    *out = DayGridLayout::merge(own, invited, initiators);
    return st;
}

} // namespace DayEvents

} // namespace tess
