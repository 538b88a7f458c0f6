/*
 * Registers the native handles of connections in use, counted per handle so nested scopes on one
 * connection share an entry. cancelAll interrupts each handle with its engine's own call.
 */
#include "RunningStatements.h"

#include <QSqlDriver>
#include <QVariant>

#include <libpq-fe.h>
#include <sqlite3.h>

namespace tess {

RunningStatements::Scope::Scope(RunningStatements *registry, const QSqlDatabase &db) : m_registry(registry)
{
    if (!m_registry || !db.isOpen() || !db.driver())
        return;
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || !h.constData())
        return;
    // The driver's handle variant holds a PGconn* or sqlite3*, read here as a plain pointer.
    m_handle = *static_cast<void *const *>(h.constData());
    if (!m_handle)
        return;
    std::lock_guard lock(m_registry->m_mutex);
    Entry &e = m_registry->m_handles[m_handle];
    // Any driver other than QPSQL is treated as SQLite by cancelAll.
    e.postgres = db.driverName() == QLatin1String("QPSQL");
    ++e.scopes;
}

RunningStatements::Scope::~Scope()
{
    if (!m_handle)
        return;
    std::lock_guard lock(m_registry->m_mutex);
    const auto it = m_registry->m_handles.find(m_handle);
    // The entry goes only when its last scope ends.
    if (it != m_registry->m_handles.end() && --it->second.scopes <= 0)
        m_registry->m_handles.erase(it);
}

void RunningStatements::cancelAll()
{
    // Under the lock: a connection leaves its scope (and may close) only
    // after its cancel was sent.
    std::lock_guard lock(m_mutex);
    for (const auto &[handle, entry] : m_handles) {
        if (!entry.postgres) {
            sqlite3_interrupt(static_cast<sqlite3 *>(handle));
            continue;
        }
        if (PGcancel *cancel = PQgetCancel(static_cast<PGconn *>(handle))) {
            char error[256];
            // A failed cancel's error text is ignored.
            PQcancel(cancel, error, sizeof error);
            PQfreeCancel(cancel);
        }
    }
}

} // namespace tess
