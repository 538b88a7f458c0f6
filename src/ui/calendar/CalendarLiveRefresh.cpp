/*
 * Collects change notices from LiveChanges into two pending flags, one for the day's events and
 * one for the day plan, and hands them to CalendarWindow::refreshDay. Nothing is applied while the
 * window is hidden. A single-shot 500 ms timer retries while ListAutoRefresh refuses a refresh,
 * and showing the window queues another attempt.
 */
#include "CalendarLiveRefresh.h"

#include "CalendarWindow.h"

#include "core/calendar/DayPlan.h"
#include "core/live/LiveChanges.h"
#include "core/records/RecordKind.h"
#include "ui/lists/ListAutoRefresh.h"

#include <QEvent>

#include <utility>

namespace tess {

CalendarLiveRefresh::CalendarLiveRefresh(CalendarWindow *window) : QObject(window), m_window(window)
{
    m_retry.setSingleShot(true);
    m_retry.setInterval(500);
    connect(&m_retry, &QTimer::timeout, this, &CalendarLiveRefresh::tryApply);
    connect(&LiveChanges::instance(), &LiveChanges::changed, this, &CalendarLiveRefresh::take);
    window->installEventFilter(this);
}

bool CalendarLiveRefresh::isEventTable(const QString &table)
{
    return table.compare(recordKindInfo(RecordKind::Event).table, Qt::CaseInsensitive) == 0
        || table.compare(QLatin1String("CalParticipant"), Qt::CaseInsensitive) == 0;
}

bool CalendarLiveRefresh::eventFilter(QObject *watched, QEvent *event)
{
    // Queued so the attempt runs after the show is handled, when isVisible already holds.
    if (watched == m_window && event->type() == QEvent::Show && (m_events || m_plan))
        QMetaObject::invokeMethod(this, &CalendarLiveRefresh::tryApply, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

void CalendarLiveRefresh::take(const ChangeEntries &entries)
{
    for (const ChangeEntry &e : entries) {
        if (isEventTable(e.table))
            m_events = true;
        else if (DayPlan::sourceTables().contains(e.table, Qt::CaseInsensitive))
            m_plan = true;
    }
    tryApply();
}

void CalendarLiveRefresh::tryApply()
{
    // Pending flags stay set here, so the next Show or retry still applies them.
    if (!(m_events || m_plan) || !m_window->isVisible())
        return;
    if (!ListAutoRefresh::mayRefreshNow(m_window)) {
        // Restarting a single-shot timer pushes a pending retry back rather than adding a second
        // one.
        m_retry.start();
        return;
    }
    const bool events = std::exchange(m_events, false);
    m_plan = false;
    m_window->refreshDay(events);
}

} // namespace tess
