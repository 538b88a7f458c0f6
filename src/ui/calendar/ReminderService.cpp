#include "ReminderService.h"

#include "CalendarLiveRefresh.h"
#include "ReminderWindow.h"

#include "core/calendar/ReminderQueries.h"
#include "core/calendar/Reminders.h"
#include "core/data/DataChangeNotice.h"
#include "core/data/DataGateway.h"
#include "core/live/LiveChanges.h"
#include "ui/lists/ListWindowHooks.h"

#include <QApplication>

#include <algorithm>
#include <utility>
#include <QWidget>

namespace tess {

namespace {

// The reminders are read in the background, every minute: a server that
// does not answer, or a session it lost, is the user's to hear of when
// they act (a message or the login then), not from a timer, maybe over
// another window's message.
class QuietReads
{
public:
    explicit QuietReads(DataGateway *gateway) : m_gateway(gateway)
    {
        if (!m_gateway)
            return;
        m_savedError = std::exchange(m_gateway->showError, nullptr);
        m_savedLogin = std::exchange(m_gateway->showLogin, nullptr);
    }
    ~QuietReads()
    {
        if (!m_gateway)
            return;
        m_gateway->showError = std::move(m_savedError);
        m_gateway->showLogin = std::move(m_savedLogin);
    }
    QuietReads(const QuietReads &) = delete;
    QuietReads &operator=(const QuietReads &) = delete;

private:
    DataGateway *m_gateway;
    std::function<void(const QString &)> m_savedError;
    std::function<bool()> m_savedLogin;
};

} // namespace

ReminderService::ReminderService(QWidget *anchor, std::function<int()> interval)
    : QObject(anchor), m_anchor(anchor), m_interval(std::move(interval))
{
    connect(&LiveChanges::instance(), &LiveChanges::changed, this,
            [this](const ChangeEntries &entries) { takeChanges(entries, QDateTime::currentDateTime()); });
    // This program's own writes ("Remind after", an edited event) may set
    // the next reminder too.
    connect(&DataChangeNotice::instance(), &DataChangeNotice::settled, this, [this] { m_nextKnown = false; });
}

void ReminderService::takeChanges(const ChangeEntries &entries, const QDateTime &now)
{
    const bool events = std::any_of(entries.cbegin(), entries.cend(),
                                    [](const ChangeEntry &e) { return CalendarLiveRefresh::isEventTable(e.table); });
    if (!events)
        return;
    m_nextKnown = false; // a reminder may have been set, moved or turned off
    // An open reminder list the user is working through is not raised
    // again by someone else's write; its next check takes the change.
    if (m_window && !m_window->allHandled())
        return;
    check(now);
}

bool ReminderService::blocked()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && ReminderClock::blockingWindows().contains(w->objectName()))
            return true;
    return false;
}

void ReminderService::tick() { tickAt(QDateTime::currentDateTime()); }

void ReminderService::tickAt(const QDateTime &now)
{
    m_clock.setInterval(m_interval ? m_interval() : 5);
    // While the user is busy the clock is not asked, so the check minutes
    // that pass meanwhile are caught up once the window closes.
    if (blocked())
        return;
    const bool checkMinute = m_clock.shouldCheck(now);
    if (m_clock.interval() <= 0)
        return; // reminders checked never
    const auto &env = ListEnvironment::instance();
    const int user = env.currentUser ? env.currentUser().userKey : 0;
    if (!m_nextKnown || user != m_nextFor)
        readNextDue(now);
    if (checkMinute || (m_nextDue.isValid() && m_nextDue <= now))
        check(now);
}

void ReminderService::readNextDue(const QDateTime &now)
{
    const auto &env = ListEnvironment::instance();
    DataGateway *gateway = env.gateway ? env.gateway() : nullptr;
    const CurrentUser user = env.currentUser ? env.currentUser() : CurrentUser{};
    m_nextDue = QDateTime();
    m_nextFor = user.userKey;
    if (!gateway || !user.loggedIn)
        return;
    // A failed read leaves the interval's checks; the next tick asks again.
    const QuietReads quiet(gateway);
    m_nextKnown = bool(Reminders::nextDue(*gateway, user.userKey, user.personKey, now, &m_nextDue));
}

bool ReminderService::check(const QDateTime &now)
{
    if (blocked())
        return false;
    const auto &env = ListEnvironment::instance();
    DataGateway *gateway = env.gateway ? env.gateway() : nullptr;
    const CurrentUser user = env.currentUser ? env.currentUser() : CurrentUser{};
    if (!gateway || !user.loggedIn)
        return false;
    const QString own = ReminderQueries::ownFilter(user.userKey, now);
    const QString invited = ReminderQueries::participantFilter(user.personKey, now);
    int due = 0;
    {
        const QuietReads quiet(gateway);
        if (!Reminders::dueCount(*gateway, own, invited, &due))
            return false; // the next check minute tries again
    }
    readNextDue(now);
    if (due == 0)
        return false;
    if (m_window && !m_window->allHandled()) {
        // An open list is kept: its handled rows stay hidden.
        m_window->raise();
        m_window->activateWindow();
        return true;
    }
    if (!m_window) {
        m_window = new ReminderWindow(m_anchor);
        m_window->setAttribute(Qt::WA_DeleteOnClose);
    }
    // A new window, or one whose rows were all handled: the reminders due now.
    m_window->pbFilter = own;
    m_window->pbFilter2 = invited;
    if (m_anchor)
        m_window->move(m_anchor->frameGeometry().topLeft());
    m_window->load();
    m_window->show();
    m_window->raise();
    return true;
}

} // namespace tess
