#include "LoginThrottle.h"

#include <QByteArray>
#include <QElapsedTimer>

#include <sodium.h>

#include <algorithm>

namespace tess {

namespace {
constexpr qint64 kQuietMs = 600 * 1000;
constexpr qint64 kFirstDelayMs = 250;
constexpr qint64 kMaxDelayMs = 8000;

QString nameKey(const QString &user) { return QStringLiteral("n:") + user.toCaseFolded(); }
QString addressKey(const QString &address) { return QStringLiteral("a:") + address; }
QString deviceKey(const QString &device) { return QStringLiteral("d:") + device; }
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

bool LoginThrottle::trustedLocked(const QString &user, const QString &device) const
{
    if (device.isEmpty())
        return false;
    auto it = m_devices.constFind(device);
    return it != m_devices.constEnd() && it->name == user.toCaseFolded();
}

bool LoginThrottle::trusted(const QString &user, const QString &device) const
{
    std::lock_guard lock(m_mutex);
    return trustedLocked(user, device);
}

void LoginThrottle::forgetDevice(const QString &device)
{
    auto it = m_devices.find(device);
    if (it == m_devices.end())
        return;
    m_devicesByUse.erase(it->age);
    m_devices.erase(it);
    auto entry = m_entries.find(deviceKey(device));
    if (entry != m_entries.end())
        erase(entry);
}

qint64 LoginThrottle::waitMs(const QString &user, const QString &address, const QString &device)
{
    std::lock_guard lock(m_mutex);
    const qint64 t = now();
    if (trustedLocked(user, device))
        return waitFor(deviceKey(device), t);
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

void LoginThrottle::failed(const QString &user, const QString &address, const QString &device)
{
    std::lock_guard lock(m_mutex);
    const qint64 t = now();
    if (trustedLocked(user, device)) {
        fail(deviceKey(device), t);
        // A token that keeps failing is guessing, not mistyping.
        auto it = m_entries.find(deviceKey(device));
        if (it != m_entries.end() && it->failures >= kDeviceFailuresAllowed)
            forgetDevice(device);
        return;
    }
    fail(nameKey(user), t);
    fail(addressKey(address), t);
}

QString LoginThrottle::succeeded(const QString &user, const QString &device)
{
    std::lock_guard lock(m_mutex);
    auto it = m_entries.find(nameKey(user));
    if (it != m_entries.end())
        erase(it);
    if (trustedLocked(user, device)) {
        auto failures = m_entries.find(deviceKey(device));
        if (failures != m_entries.end())
            erase(failures);
        Device &d = m_devices[device];
        m_devicesByUse.splice(m_devicesByUse.end(), m_devicesByUse, d.age);
        return device;
    }
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    const QString token = QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bytes), sizeof bytes)
                                                  .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    while (m_devices.size() >= m_capacity && !m_devicesByUse.empty())
        forgetDevice(m_devicesByUse.front());
    m_devices.insert(token, {user.toCaseFolded(), m_devicesByUse.insert(m_devicesByUse.end(), token)});
    return token;
}

int LoginThrottle::size() const
{
    std::lock_guard lock(m_mutex);
    return int(m_entries.size());
}

} // namespace tess
