#include "ChangeWaiters.h"

#include "ConnectionLiveness.h"

#include "core/live/ChangeLogTable.h"

#include <algorithm>

namespace tess {

ChangeWaiters::ChangeWaiters(const ConnectionSettings &database, Limits limits, ReadUser readUser)
    : m_database(database), m_limits(limits), m_readUser(std::move(readUser)), m_thread([this] { run(); })
{
}

ChangeWaiters::~ChangeWaiters() { shutdown(); }

void ChangeWaiters::shutdown()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_waiters.clear();
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

int ChangeWaiters::waiting() const
{
    std::lock_guard lock(m_mutex);
    return int(m_waiters.size());
}

quint64 ChangeWaiters::add(const QString &session, int userKey, qint64 after, Answer answer)
{
    std::vector<Reply> replies;
    quint64 id = 0;
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return 0;
        auto oldest = m_waiters.end();
        auto usersOldest = m_waiters.end();
        int mine = 0;
        int users = 0;
        for (auto it = m_waiters.begin(); it != m_waiters.end(); ++it) {
            if (it->second.userKey == userKey && usersOldest == m_waiters.end())
                usersOldest = it;
            users += it->second.userKey == userKey ? 1 : 0;
            if (it->second.session != session)
                continue;
            if (oldest == m_waiters.end())
                oldest = it;
            ++mine;
        }
        // A session asks again (its program restarted the poll after a
        // network hiccup): its oldest request is answered, so one program
        // holds only a few sockets however often it asks; and one user's
        // many sessions together hold only a few more, so they cannot fill
        // the places everybody else's live refresh needs.
        if (mine < m_limits.perSession && users >= m_limits.perUser)
            oldest = usersOldest;
        if (mine >= m_limits.perSession || users >= m_limits.perUser) {
            replies.push_back({std::move(oldest->second.answer), {}, oldest->second.after});
            m_waiters.erase(oldest);
        } else if (int(m_waiters.size()) >= m_limits.total) {
            return 0;
        }
        id = m_nextId++;
        m_waiters.emplace(id, Waiter{session, userKey, after, std::move(answer),
                                     Clock::now() + std::chrono::milliseconds(m_limits.waitMs)});
        m_woken = true;
    }
    m_wake.notify_all();
    for (Reply &r : replies)
        r.answer(r.rows, r.readUpTo, r.userGone);
    return id;
}

void ChangeWaiters::remove(quint64 id)
{
    std::lock_guard lock(m_mutex);
    m_waiters.erase(id);
}

void ChangeWaiters::wake()
{
    {
        std::lock_guard lock(m_mutex);
        m_woken = true;
    }
    m_wake.notify_all();
}

void ChangeWaiters::run()
{
    // Made on this thread: a connection stays on the thread that opened it.
    DataGateway gateway;
    gateway.setConnection(m_database);
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (m_waiters.empty()) {
            m_wake.wait(lock, [this] { return m_stopping || !m_waiters.empty(); });
        } else if (!m_woken) {
            Clock::time_point until = Clock::now() + std::chrono::milliseconds(m_limits.pollMs);
            for (const auto &[id, w] : m_waiters)
                until = std::min(until, w.deadline);
            m_wake.wait_until(lock, until, [this] { return m_stopping || m_woken; });
        }
        if (m_stopping)
            break;
        if (Clock::now() < m_nextLook) {
            m_wake.wait_until(lock, m_nextLook, [this] { return m_stopping; });
            if (m_stopping)
                break;
        }
        m_woken = false;
        std::vector<Reply> replies;
        takeExpired(replies);
        if (!m_waiters.empty()) {
            lock.unlock();
            look(gateway, replies);
            lock.lock();
        }
        if (!replies.empty()) {
            m_nextLook = Clock::now() + std::chrono::milliseconds(m_limits.gapMs);
            lock.unlock();
            for (Reply &r : replies)
                r.answer(r.rows, r.readUpTo, r.userGone);
            lock.lock();
        }
    }
}

void ChangeWaiters::takeExpired(std::vector<Reply> &replies)
{
    const Clock::time_point now = Clock::now();
    for (auto it = m_waiters.begin(); it != m_waiters.end();) {
        if (it->second.deadline <= now) {
            replies.push_back({std::move(it->second.answer), {}, it->second.after});
            it = m_waiters.erase(it);
        } else {
            ++it;
        }
    }
}

void ChangeWaiters::look(DataGateway &gateway, std::vector<Reply> &replies)
{
    ConnectionLiveness::replaceIfDead(gateway);
    QSqlDatabase db = gateway.database();
    if (!db.isOpen())
        return;
    DataStatus status;
    const qint64 last = ChangeLogTable::lastSeq(db, &status);
    if (!status)
        return;
    // Rounds: a waiter far behind the others gets the rows after its own
    // number in a later window, not only the first window's.
    for (int round = 0; round < 8; ++round) {
        qint64 from = -1;
        {
            std::lock_guard lock(m_mutex);
            for (auto it = m_waiters.begin(); it != m_waiters.end();) {
                Waiter &w = it->second;
                if (w.after < 0) {
                    // Asks where the log stands: answered at once.
                    replies.push_back({std::move(w.answer), {}, last});
                    it = m_waiters.erase(it);
                    continue;
                }
                if (w.after < last)
                    from = from < 0 ? w.after : std::min(from, w.after);
                ++it;
            }
        }
        if (from < 0)
            return;
        const ChangeEntries rows = ChangeLogTable::readAfter(db, from, m_limits.rowsPerAnswer, &status);
        if (!status)
            return;
        const bool full = rows.size() >= m_limits.rowsPerAnswer;
        const qint64 covered = full ? rows.back().seq : std::max(last, rows.isEmpty() ? 0 : rows.back().seq);
        // Whom the rows may concern: their users' rows are read once each.
        std::map<int, UserView> users;
        {
            std::lock_guard lock(m_mutex);
            for (const auto &[id, w] : m_waiters) {
                if (w.after >= from && w.after < covered && !rows.isEmpty() && rows.back().seq > w.after)
                    users.emplace(w.userKey, UserView());
            }
        }
        for (auto &[userKey, view] : users)
            view = m_readUser(db, userKey);
        std::lock_guard lock(m_mutex);
        for (auto it = m_waiters.begin(); it != m_waiters.end();) {
            Waiter &w = it->second;
            // Came after the read began (the next round looks), or nothing
            // new for it.
            if (w.after < from || w.after >= covered) {
                ++it;
                continue;
            }
            if (rows.isEmpty() || rows.back().seq <= w.after) {
                w.after = covered;
                ++it;
                continue;
            }
            const auto user = users.find(w.userKey);
            if (user == users.end() || user->second.state == UserView::State::Unreadable) {
                ++it; // came in meanwhile, or the user's row could not be read: the next look
                continue;
            }
            if (user->second.state == UserView::State::Gone) {
                replies.push_back({std::move(w.answer), {}, w.after, true});
                it = m_waiters.erase(it);
                continue;
            }
            ChangeEntries seen;
            for (const ChangeEntry &e : rows) {
                if (e.seq > w.after && user->second.sees(e.table))
                    seen.append(e);
            }
            if (seen.isEmpty()) {
                // Only rows it may not see: it waits on from there.
                w.after = covered;
                ++it;
                continue;
            }
            replies.push_back({std::move(w.answer), std::move(seen), covered});
            it = m_waiters.erase(it);
        }
        if (!full)
            return;
    }
}

} // namespace tess
