#include "DatabaseWorkers.h"

#include <exception>

namespace tess {

struct DatabaseWorkers::Job {
    const std::function<void()> &run;
    std::exception_ptr failure;
    bool done = false;
    std::condition_variable finished;
};

DatabaseWorkers::DatabaseWorkers(int count)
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

void DatabaseWorkers::run(const std::function<void()> &job)
{
    Job entry{job};
    std::unique_lock lock(m_mutex);
    m_queue.push_back(&entry);
    m_wake.notify_one();
    entry.finished.wait(lock, [&] { return entry.done; });
    if (entry.failure)
        std::rethrow_exception(entry.failure);
}

void DatabaseWorkers::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        // Work handed in before a stop still runs: its caller waits for it.
        if (m_queue.empty())
            return;
        Job *job = m_queue.front();
        m_queue.pop_front();
        lock.unlock();
        std::exception_ptr failure;
        try {
            job->run();
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        job->failure = failure;
        job->done = true;
        job->finished.notify_one();
    }
}

} // namespace tess
