#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace tess {

// A few threads that own the database connections and take database work
// in the order it arrives. The threads that serve connections hand work
// here and wait for it; a connection that sits idle between requests holds
// one of those threads, never one of these (nor a database connection).
// Database connections cannot move between threads (Qt's rule), so each
// worker keeps its own for as long as it runs.
//
// The workers are shared fairly: one user holds at most a few of them at
// once (the rest of that user's work waits its turn, still in arrival
// order), so a user who sends many slow reads at once cannot leave the
// others without a worker; and a logon goes ahead of every waiting read or
// write, so nobody's logon waits behind somebody's reads. Work that waits
// holds the thread that handed it in, so one user's waiting work is
// bounded too: past a few waiting, more is refused at once (the client is
// told to come back), and one user cannot hold the threads that serve
// everybody's requests.
class DatabaseWorkers
{
public:
    enum class Lane { Logon, User };

    // `perUser`: how many workers one user's work may hold at once;
    // `waitingPerUser`: how much more of it may wait for them.
    explicit DatabaseWorkers(int count, int perUser = 2, int waitingPerUser = 4);
    ~DatabaseWorkers();
    DatabaseWorkers(const DatabaseWorkers &) = delete;
    DatabaseWorkers &operator=(const DatabaseWorkers &) = delete;

    // Runs `job` on a worker and returns when it has run. In the User lane,
    // `user` names whose work it is; with `mayRefuse`, work past the user's
    // waiting places is not run and false is returned at once.
    bool run(const std::function<void()> &job, Lane lane = Lane::User, int user = 0, bool mayRefuse = false);
    // Whether no work runs or waits now.
    bool idle();

private:
    struct Job;
    void work();
    // The next job a free worker may take (removed from its queue), or null.
    Job *takeNext();

    int m_perUser;
    int m_waitingPerUser;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job *> m_logons;
    std::deque<Job *> m_queue;
    std::unordered_map<int, int> m_running; // user -> jobs running now
    std::unordered_map<int, int> m_waiting; // user -> jobs queued now
    bool m_stopping = false;
    int m_busy = 0; // jobs running now, of every lane
    std::vector<std::thread> m_threads;
};

} // namespace tess
