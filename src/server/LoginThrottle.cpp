#include "LoginThrottle.h"

#include <QElapsedTimer>

#include <algorithm>

namespace tess {

namespace {
constexpr qint64 kQuietMs = 600 * 1000;
constexpr qint64 kFirstDelayMs = 250;
constexpr qint64 kMaxDelayMs = 8000;

QString nameKey(const QString &user) { return QStringLiteral("n:") + user.toCaseFolded(); }
QString addressKey(const QString &address) { return QStringLiteral("a:") + address; }
} // namespace

LoginThrottle::LoginThrottle(int capacity, Clock clock) : m_capacity(std::max(2, capacity)), m_clock(std::move(clock))
{
}

qint64 LoginThrottle::now() const
{
    if (m_clock)
        return m_clock();
    static const QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

void LoginThrottle::erase(QHash<QString, Entry>::iterator it)
{
    m_byAge.erase(it->age);
    m_entries.erase(it);
}

qint64 LoginThrottle::waitFor(const QString &key, qint64 t)
{
    auto it = m_entries.find(key);
    if (it == m_entries.end())
        return 0;
    if (t - it->last > kQuietMs) {
        erase(it);
        return 0;
    }
    return std::max<qint64>(0, it->closedUntil - t);
}

qint64 LoginThrottle::waitMs(const QString &user, const QString &address)
{
    std::lock_guard lock(m_mutex);
    const qint64 t = now();
    return std::max(waitFor(nameKey(user), t), waitFor(addressKey(address), t));
}

void LoginThrottle::fail(const QString &key, qint64 t)
{
    auto it = m_entries.find(key);
    if (it == m_entries.end()) {
        while (m_entries.size() >= m_capacity && !m_byAge.empty())
            erase(m_entries.find(m_byAge.front()));
        it = m_entries.insert(key, Entry());
        it->age = m_byAge.insert(m_byAge.end(), key);
    } else {
        m_byAge.splice(m_byAge.end(), m_byAge, it->age);
        if (t - it->last > kQuietMs)
            it->failures = 0;
    }
    ++it->failures;
    it->last = t;
    it->closedUntil = t + std::min(kMaxDelayMs, kFirstDelayMs << std::min(it->failures - 1, 6));
}

void LoginThrottle::failed(const QString &user, const QString &address)
{
    std::lock_guard lock(m_mutex);
    const qint64 t = now();
    fail(nameKey(user), t);
    fail(addressKey(address), t);
}

void LoginThrottle::succeeded(const QString &user)
{
    std::lock_guard lock(m_mutex);
    auto it = m_entries.find(nameKey(user));
    if (it != m_entries.end())
        erase(it);
}

int LoginThrottle::size() const
{
    std::lock_guard lock(m_mutex);
    return int(m_entries.size());
}

} // namespace tess
