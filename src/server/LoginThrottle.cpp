#include "LoginThrottle.h"

#include <algorithm>

namespace tess {

namespace {
constexpr int kQuietSeconds = 600;
constexpr int kMaxDelayMs = 8000;
} // namespace

int LoginThrottle::delayMs(const QString &address)
{
    std::lock_guard lock(m_mutex);
    auto it = m_entries.find(address);
    if (it == m_entries.end())
        return 0;
    if (it->last.secsTo(QDateTime::currentDateTimeUtc()) > kQuietSeconds) {
        m_entries.erase(it);
        return 0;
    }
    if (it->failures == 0)
        return 0;
    return std::min(kMaxDelayMs, 250 << std::min(it->failures - 1, 5));
}

void LoginThrottle::failed(const QString &address)
{
    std::lock_guard lock(m_mutex);
    Entry &e = m_entries[address];
    ++e.failures;
    e.last = QDateTime::currentDateTimeUtc();
    if (m_entries.size() > 100000)
        m_entries.clear(); // an address flood must not grow memory without end
}

void LoginThrottle::succeeded(const QString &address)
{
    std::lock_guard lock(m_mutex);
    m_entries.remove(address);
}

} // namespace tess
