/*
 * Lends prepared queries by statement text and keeps them with the least recently used at the
 * back. A Lease moves a kept query out of the cache for its one run, or makes a fresh forward-only
 * one. The lease's destructor finishes the query and gives it back only if it was prepared, did
 * not fail and no clear() came since; the generation counter tells whether a clear() came. Other
 * prepared queries wait in m_retired until the next take() or release().
 */
#include "StatementCache.h"

#include "SqlSupport.h"

#include <utility>

namespace tess {

namespace {

// PostgreSQL refuses a prepared statement whose result columns changed
// since it was planned (a column added to a table it reads with *).
bool stalePlan(const QSqlError &error)
{
    // Both the error code and the message text must match, so another failure with the same code
    // does not drop the whole cache.
    return error.nativeErrorCode() == QLatin1String("0A000")
        && error.databaseText().contains(QLatin1String("cached plan"), Qt::CaseInsensitive);
}

} // namespace

StatementCache::StatementCache(int capacity) : m_capacity(capacity) {}

StatementCache::~StatementCache() { release(); }

StatementCache::Lease::Lease(StatementCache *cache, QSqlDatabase db, const QString &text, bool keep)
    : m_cache(cache), m_db(std::move(db)), m_text(text), m_keep(keep), m_generation(cache->m_generation)
{
    if (keep) {
        const auto it = cache->m_byText.constFind(text);
        if (it != cache->m_byText.constEnd()) {
            Kept &kept = **it;
            m_query = std::move(kept.query);
            m_bindCount = kept.bindCount;
            m_prepared = true;
            // The lent statement leaves both the list and the hash, so a second take() of the same
            // text while this lease is out prepares a statement of its own.
            cache->m_order.erase(*it);
            cache->m_byText.erase(it);
        }
    }
    if (!m_query) {
        m_query = std::make_unique<QSqlQuery>(m_db);
        m_query->setForwardOnly(true);
    }
}

StatementCache::Lease::Lease(Lease &&other) noexcept
    : m_cache(std::exchange(other.m_cache, nullptr)),
      m_db(std::move(other.m_db)),
      m_text(std::move(other.m_text)),
      m_keep(other.m_keep),
      m_prepared(other.m_prepared),
      m_failed(other.m_failed),
      m_bindCount(other.m_bindCount),
      m_generation(other.m_generation),
      m_query(std::move(other.m_query))
{
}

StatementCache::Lease::~Lease()
{
    // A moved-from lease holds no query and does nothing here.
    if (!m_query)
        return;
    // finish() comes first, even for a query about to be retired, so the statement is reset and
    // holds no lock whatever happens to it next.
    m_query->finish();
    if (!m_cache)
        return;
    // A lease taken before the last clear() has an older generation: its statement was prepared
    // for the old schema, so it is retired and not kept. An unprepared one-off query is simply
    // destroyed.
    if (m_keep && m_prepared && !m_failed && m_generation == m_cache->m_generation)
        m_cache->giveBack(m_text, m_bindCount, std::move(m_query));
    else if (m_prepared)
        m_cache->m_retired.push_back(std::move(m_query));
}

bool StatementCache::Lease::exec(const QVector<QVariant> &binds)
{
    // Example: the statement was kept with 3 values and is now run with 2. The old query is
    // destroyed and a new one is prepared below, which counts as one more prepare.
    if (m_prepared && m_bindCount != binds.size()) {
        // Another number of values than the kept statement was made for:
        // never run it with values left over from its last run. A fresh
        // statement tells the caller what is wrong.
        m_query = std::make_unique<QSqlQuery>(m_db);
        m_query->setForwardOnly(true);
        m_prepared = false;
    }
    // A text not to be kept that has no values runs directly, unprepared, with no prepare step
    // first.
    if (!m_keep && binds.isEmpty()) {
        const bool ok = m_query->exec(m_text);
        m_failed = !ok;
        return ok;
    }
    if (!m_prepared) {
        if (m_cache)
            ++m_cache->m_prepares;
        if (!m_query->prepare(m_text)) {
            m_failed = true;
            return false;
        }
        m_prepared = true;
        // The value count is recorded only at prepare, so a kept statement is later reused only
        // with this many values.
        m_bindCount = int(binds.size());
    }
    for (int k = 0; k < binds.size(); ++k)
        m_query->bindValue(k, bindableValue(binds[k])); // dates in the stored form
    if (m_query->exec())
        return true;
    m_failed = true;
    // On a stale plan every kept statement is dropped and the flag is raised for takeStalePlan().
    // This lease has failed, so its destructor retires its own query as well.
    if (m_cache && stalePlan(m_query->lastError())) {
        m_cache->clear();
        m_cache->m_stalePlan = true;
    }
    return false;
}

StatementCache::Lease StatementCache::take(const QSqlDatabase &db, const QString &text, bool keep)
{
    m_retired.clear();
    return Lease(this, db, text, keep);
}

void StatementCache::giveBack(const QString &text, int bindCount, std::unique_ptr<QSqlQuery> query)
{
    if (m_byText.contains(text))
        return; // another of the same text came back first: one is enough
    m_order.push_front({text, bindCount, std::move(query)});
    m_byText.insert(text, m_order.begin());
    // Over capacity, the least recently used entries at the back are retired, not destroyed at
    // once. With capacity 64, a 65th statement given back pushes out exactly one.
    while (int(m_order.size()) > m_capacity) {
        m_byText.remove(m_order.back().text);
        m_retired.push_back(std::move(m_order.back().query));
        m_order.pop_back();
    }
}

void StatementCache::clear()
{
    m_sqliteWrites.clear();
    // Raising the generation makes every lease that is out now skip giveBack() in its destructor.
    ++m_generation;
    m_byText.clear();
    for (Kept &k : m_order)
        m_retired.push_back(std::move(k.query));
    m_order.clear();
}

void StatementCache::release()
{
    clear();
    m_retired.clear();
}

bool StatementCache::takeStalePlan() { return std::exchange(m_stalePlan, false); }

} // namespace tess
