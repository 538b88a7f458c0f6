#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tess {

// A few threads that own the database connections and take database work
// in the order it arrives. The threads that serve connections hand work
// here and wait for it; a connection that sits idle between requests holds
// one of those threads, never one of these (nor a database connection).
// Database connections cannot move between threads (Qt's rule), so each
// worker keeps its own for as long as it runs.
class DatabaseWorkers
{
public:
    explicit DatabaseWorkers(int count);
    ~DatabaseWorkers();
    DatabaseWorkers(const DatabaseWorkers &) = delete;
    DatabaseWorkers &operator=(const DatabaseWorkers &) = delete;

    // Runs `job` on a worker after the jobs handed in before it, and
    // returns when it has run.
    void run(const std::function<void()> &job);

private:
    struct Job;
    void work();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job *> m_queue;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace tess
