#pragma once

#include "core/calendar/ReminderClock.h"
#include "core/live/ChangeEntry.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace tess {

class ReminderWindow;

// Looks for due reminders of the logged-in user on the main window's
// minute ticks, at the check minutes of the interval and in the minute the
// next reminder is set for (so a reminder never waits for the next check
// minute, past the start of its event), and shows them in the reminder
// window at the main window's top-left corner.
class ReminderService : public QObject
{
    Q_OBJECT
public:
    // `anchor`: the main window; `interval`: the minutes between checks.
    ReminderService(QWidget *anchor, std::function<int()> interval);

    // The minute tick (at the current time, or at `now`).
    void tick();
    void tickAt(const QDateTime &now);
    // The check itself at `now`: true when reminders are shown.
    bool check(const QDateTime &now);
    ReminderWindow *window() const { return m_window; }

    // A window the user must not be interrupted in is open.
    static bool blocked();

    // Other programs' writes: a new or changed event may be due now, so
    // the check runs at once rather than at the next check minute.
    void takeChanges(const ChangeEntries &entries, const QDateTime &now);

private:
    QWidget *m_anchor;
    std::function<int()> m_interval;
    // The next reminder's time, read again after every check and whenever
    // events change; `m_nextFor` is the user it was read for.
    void readNextDue(const QDateTime &now);

    ReminderClock m_clock;
    QPointer<ReminderWindow> m_window;
    QDateTime m_nextDue;
    bool m_nextKnown = false;
    int m_nextFor = 0;
};

} // namespace tess
