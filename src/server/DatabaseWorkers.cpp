/*
 * A fixed pool of threads runs database jobs handed in by other threads, and each caller blocks in
 * run() until its job has finished on a worker. Jobs wait in two queues under one mutex: logons,
 * taken first in arrival order, and user work, from which a worker takes the earliest job whose
 * user holds fewer than m_perUser workers. m_waiting counts each user's queued jobs for refusals,
 * m_running counts their running ones for the per-user limit, and m_busy counts every running job
 * for idle(). A job's exception is carried back and rethrown on the caller's thread.
 */
#include "DatabaseWorkers.h"

#include <algorithm>
#include <exception>

namespace tess {

struct DatabaseWorkers::Job {
    Job(const std::function<void()> &job, Lane l, int u) : run(job), lane(l), user(u) {}
    // A reference to the caller's function is enough, because run() does not return until the job
    // is done, so the function outlives every use of it.
    const std::function<void()> &run;
    Lane lane;
    int user;
    std::exception_ptr failure;
    bool done = false;
    std::condition_variable finished;
};

// perUser and waitingPerUser are raised to at least 1, so a user's queued work can always be taken
// and at least one job may wait.
DatabaseWorkers::DatabaseWorkers(int count, int perUser, int waitingPerUser)
    : m_perUser(std::max(1, perUser)), m_waitingPerUser(std::max(1, waitingPerUser))
{
    m_threads.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        m_threads.emplace_back([this] { work(); });
}

DatabaseWorkers::~DatabaseWorkers()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread &t : m_threads)
        t.join();
}

bool DatabaseWorkers::run(const std::function<void()> &job, Lane lane, int user, bool mayRefuse)
{
    Job entry(job, lane, user);
    std::unique_lock lock(m_mutex);
    if (lane == Lane::User) {
        int &waiting = m_waiting[user];
        if (mayRefuse && waiting >= m_waitingPerUser) {
            if (waiting == 0)
                m_waiting.erase(user);
            return false;
        }
        ++waiting;
    }
    (lane == Lane::Logon ? m_logons : m_queue).push_back(&entry);
    m_wake.notify_one();
    entry.finished.wait(lock, [&] { return entry.done; });
    if (entry.failure)
        std::rethrow_exception(entry.failure);
    return true;
}

bool DatabaseWorkers::idle()
{
    std::lock_guard lock(m_mutex);
    return m_logons.empty() && m_queue.empty() && m_running.empty() && m_busy == 0;
}

DatabaseWorkers::Job *DatabaseWorkers::takeNext()
{
    if (!m_logons.empty()) {
        Job *job = m_logons.front();
        m_logons.pop_front();
        return job;
    }
    // A user at the limit is passed over without blocking later users' jobs, and the first match
    // is that user's oldest job, so each user's own arrival order holds.
    const auto it = std::find_if(m_queue.begin(), m_queue.end(), [this](const Job *j) {
        const auto running = m_running.find(j->user);
        return running == m_running.end() || running->second < m_perUser;
    });
    if (it == m_queue.end())
        return nullptr;
    Job *job = *it;
    m_queue.erase(it);
    ++m_running[job->user];
    if (--m_waiting[job->user] <= 0)
        m_waiting.erase(job->user);
    return job;
}

void DatabaseWorkers::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        Job *job = nullptr;
        // Work handed in before a stop still runs: its caller waits for it.
        m_wake.wait(lock, [&] {
            job = takeNext();
            return job || (m_stopping && m_logons.empty() && m_queue.empty());
        });
        if (!job)
            return;
        ++m_busy;
        lock.unlock();
        std::exception_ptr failure;
        try {
            job->run();
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        --m_busy;
        if (job->lane == Lane::User && --m_running[job->user] == 0)
            m_running.erase(job->user);
        job->failure = failure;
        job->done = true;
        job->finished.notify_one();
        // A user's next job may have waited for this one's worker.
        m_wake.notify_all();
    }
}

} // namespace tess
