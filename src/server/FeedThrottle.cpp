/*
 * Keeps a token bucket and a first-served time per key in a QHash, all under one mutex, with a
 * list ordering keys from least to most recently used. waitMs and versionTime go through entry(),
 * which moves a key to the list's end or adds it with a full budget, removing the front key when
 * the table is at capacity. peekMs only reads and leaves the order alone.
 */
#include "FeedThrottle.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace tess {

FeedThrottle::FeedThrottle(int capacity, int burst, qint64 refillMs, Clock clock)
    : m_capacity(std::max(1, capacity)), m_burst(std::max(1, burst)), m_refillMs(std::max<qint64>(1, refillMs)),
      m_clock(std::move(clock))
{
}

qint64 FeedThrottle::now() const
{
    using namespace std::chrono;
    return m_clock ? m_clock() : duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

FeedThrottle::Entry &FeedThrottle::entry(const QString &key, qint64 now)
{
    auto it = m_entries.find(key);
    if (it != m_entries.end()) {
        // splice moves the list node in place, so the entry's stored iterator stays valid.
        m_byUse.splice(m_byUse.end(), m_byUse, it->use);
        return *it;
    }
    if (m_entries.size() >= m_capacity) {
        m_entries.remove(m_byUse.front());
        m_byUse.pop_front();
    }
    m_byUse.push_back(key);
    Entry e;
    e.tokens = m_burst;
    e.last = now;
    e.use = std::prev(m_byUse.end());
    return *m_entries.insert(key, e);
}

double FeedThrottle::tokensAt(const Entry &e, qint64 now) const
{
    // Tokens are refilled lazily from the time elapsed, capped at the burst: with refillMs 10000,
    // 0.5 tokens last touched 5000 ms ago become 1.0.
    return std::min<double>(m_burst, e.tokens + double(now - e.last) / double(m_refillMs));
}

qint64 FeedThrottle::peekMs(const QString &key) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_entries.constFind(key);
    if (it == m_entries.constEnd())
        return -1;
    const double tokens = tokensAt(*it, now());
    return tokens >= 1 ? 0 : qint64(std::ceil((1 - tokens) * double(m_refillMs)));
}

qint64 FeedThrottle::waitMs(const QString &key)
{
    std::lock_guard lock(m_mutex);
    const qint64 t = now();
    Entry &e = entry(key, t);
    e.tokens = tokensAt(e, t);
    e.last = t;
    if (e.tokens >= 1) {
        e.tokens -= 1;
        return 0;
    }
    return qint64(std::ceil((1 - e.tokens) * double(m_refillMs)));
}

QDateTime FeedThrottle::versionTime(const QString &key, const QString &etag)
{
    std::lock_guard lock(m_mutex);
    Entry &e = entry(key, now());
    if (e.etag != etag || !e.since.isValid()) {
        e.etag = etag;
        const QDateTime t = QDateTime::currentDateTimeUtc();
        // Milliseconds are dropped because HTTP dates carry whole seconds; otherwise an
        // If-Modified-Since echoed back would compare earlier than this time.
        e.since = t.addMSecs(-t.time().msec());
    }
    return e.since;
}

int FeedThrottle::size() const
{
    std::lock_guard lock(m_mutex);
    return int(m_entries.size());
}

} // namespace tess
