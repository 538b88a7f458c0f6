#pragma once

#include "core/data/DataGateway.h"
#include "core/live/ChangeEntry.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace tess {

// The long polls of the web database's `changes` page: requests that wait
// for the change log to grow past the sequence number they name. One
// thread with its own connection reads the log for all of them (one read of
// the newest number per round, one read of new rows for every waiter it
// concerns), never a query per waiter and never on a database worker. It
// looks when told something was written here (wake()) and, while anybody
// waits, every few hundred milliseconds for other programs' writes. A
// waiter is answered once: with the rows newer than its number that it may
// see, or with none when its time is up.
class ChangeWaiters
{
public:
    struct Limits {
        int waitMs = 25000;     // an answer with no rows after this
        int pollMs = 500;       // how often the log is looked at for other writers
        int perSession = 2;     // waiting requests of one session (a new one answers the oldest)
        int total = 512;        // waiting requests at most
        int rowsPerAnswer = 500;
        // After answers went out, the next look waits this long, so a burst
        // of writes reaches a listener in a few answers, not one each.
        int gapMs = 250;
        int perUser = 8; // waiting requests of one user's sessions together (a new one answers the oldest)
    };
    // The rows a waiter may see, and how far the log was read for it (its
    // next request asks after that); `userGone`: its user no longer exists.
    using Answer = std::function<void(const ChangeEntries &rows, qint64 readUpTo, bool userGone)>;
    using Sees = std::function<bool(const QString &table)>;
    // What a user may hear of, read on the waiters' own connection when
    // rows are there for that user (so it is the user's row as it is then).
    struct UserView {
        enum class State { Found, Gone, Unreadable } state = State::Unreadable;
        Sees sees;
    };
    using ReadUser = std::function<UserView(QSqlDatabase &db, int userKey)>;

    ChangeWaiters(const ConnectionSettings &database, Limits limits, ReadUser readUser);
    ~ChangeWaiters();
    ChangeWaiters(const ChangeWaiters &) = delete;
    ChangeWaiters &operator=(const ChangeWaiters &) = delete;

    // Waits for rows after `after` (a negative number: answered at once
    // with none, read up to the log's newest). Returns the waiter's id; 0
    // when the server is full (nothing will be answered).
    quint64 add(const QString &session, int userKey, qint64 after, Answer answer);
    // The client left: no answer.
    void remove(quint64 id);
    // Something was written: look now.
    void wake();
    // Ends the thread; waiters are dropped unanswered and new ones refused.
    void shutdown();

    int waiting() const;

private:
    using Clock = std::chrono::steady_clock;
    struct Waiter {
        QString session;
        int userKey;
        qint64 after;
        Answer answer;
        Clock::time_point deadline;
    };
    struct Reply {
        Answer answer;
        ChangeEntries rows;
        qint64 readUpTo;
        bool userGone = false;
    };

    void run();
    // One look at the log; fills `replies` for the waiters it answers.
    void look(DataGateway &gateway, std::vector<Reply> &replies);
    void takeExpired(std::vector<Reply> &replies);

    const ConnectionSettings m_database;
    const Limits m_limits;
    const ReadUser m_readUser;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::map<quint64, Waiter> m_waiters; // by id, in arrival order
    quint64 m_nextId = 1;
    bool m_woken = false;
    Clock::time_point m_nextLook; // not before (the gap after answers)
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace tess
