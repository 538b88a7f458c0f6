#pragma once

#include <QSqlDatabase>

#include <mutex>
#include <unordered_map>

namespace tess {

// The database connections that run a request's statements now, so that a
// stopping server can cancel them from its own thread instead of waiting
// out a long read or write: a cancelled write rolls back and its client is
// answered, never left with a closed connection and a stored write.
class RunningStatements
{
public:
    // While it lives, what runs on `db` can be cancelled (nothing happens
    // with a null registry or a closed connection).
    class Scope
    {
    public:
        Scope(RunningStatements *registry, const QSqlDatabase &db);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        RunningStatements *m_registry;
        void *m_handle = nullptr;
    };

    // Cancels what runs on every connection in a scope now. Safe from any
    // thread: SQLite's interrupt and PostgreSQL's cancel request are made
    // for it.
    void cancelAll();

private:
    struct Entry {
        bool postgres = false;
        int scopes = 0;
    };
    std::mutex m_mutex;
    std::unordered_map<void *, Entry> m_handles;
};

} // namespace tess
