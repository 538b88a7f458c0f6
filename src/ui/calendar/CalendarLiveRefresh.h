#pragma once

#include "core/live/ChangeEntry.h"

#include <QObject>
#include <QTimer>

namespace tess {

class CalendarWindow;

// Keeps the calendar window current with other programs' writes: the day's
// events when events or their participants change, the "Today plan:" when
// what it lists changes. Like the list windows it waits while hidden,
// behind a modal dialog or under the user's typing.
class CalendarLiveRefresh : public QObject
{
    Q_OBJECT
public:
    explicit CalendarLiveRefresh(CalendarWindow *window);

    // Tables whose change shows in the day's events.
    static bool isEventTable(const QString &table);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void take(const ChangeEntries &entries);
    void tryApply();

    CalendarWindow *m_window;
    QTimer m_retry;
    bool m_events = false;
    bool m_plan = false;
};

} // namespace tess
