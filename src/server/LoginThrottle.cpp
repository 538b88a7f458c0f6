/*
 * Throttles logons using one table of failure entries keyed by a prefixed text: "n:" plus a name
 * digest, "a:" plus an address, or "d:" plus a device token. A list kept beside the table orders
 * the keys from least recently failed, so a full table evicts from its front. Callers first use
 * begin() or waitMs(), then succeeded() or failed(). Each public method takes m_mutex, and the
 * private helpers expect it to be held already. A device token is 16 bytes of name digest, 16
 * random bytes and an HMAC-SHA256 tag, encoded as base64url.
 */
#include "LoginThrottle.h"

#include <QByteArray>
#include <QElapsedTimer>

#include <sodium.h>

#include <algorithm>

namespace tess {

namespace {
// Ten minutes without a failure make an entry stale, and the next look at it removes it.
constexpr qint64 kQuietMs = 600 * 1000;
constexpr qint64 kFirstDelayMs = 250;
constexpr qint64 kMaxDelayMs = 8000;
constexpr int kDigestBytes = 16;
constexpr int kRandomBytes = 16;

// Unkeyed 16-byte BLAKE2b hash, so a key's size does not grow with the length of the text.
QByteArray digest(const QByteArray &text)
{
    QByteArray out(kDigestBytes, '\0');
    crypto_generichash(reinterpret_cast<unsigned char *>(out.data()), size_t(out.size()),
                       reinterpret_cast<const unsigned char *>(text.constData()), size_t(text.size()), nullptr, 0);
    return out;
}

// Case folding gives names that differ only in case one count and one token.
QByteArray nameDigest(const QString &user) { return digest(user.toCaseFolded().toUtf8()); }

QString nameKey(const QString &user) { return QStringLiteral("n:") + QString::fromLatin1(nameDigest(user).toBase64()); }
QString addressKey(const QString &address)
{
    // Addresses are short; one that is not is cut to a digest as names are.
    if (address.size() <= 64)
        return QStringLiteral("a:") + address;
    return QStringLiteral("a:") + QString::fromLatin1(digest(address.toUtf8()).toBase64());
}
QString deviceKey(const QString &device) { return QStringLiteral("d:") + device; }

// Doubles from 250 ms with the shift capped at 6: failures 1, 2 and 3 give 250, 500 and 1000 ms,
// and 6 or more give 8000 ms. Callers pass at least 1.
qint64 delayAfter(int failures) { return std::min(kMaxDelayMs, kFirstDelayMs << std::min(failures - 1, 6)); }
} // namespace

// A capacity of at least 2 keeps eviction meaningful. The random key lasts until setKey() replaces
// it.
LoginThrottle::LoginThrottle(int capacity, Clock clock) : m_capacity(std::max(2, capacity)), m_clock(std::move(clock))
{
    m_key.resize(crypto_auth_hmacsha256_KEYBYTES);
    randombytes_buf(m_key.data(), size_t(m_key.size()));
}

// Keys shorter than 32 bytes are ignored and longer ones are cut to 32. Tokens signed under the
// previous key stop verifying.
void LoginThrottle::setKey(const QByteArray &key)
{
    std::lock_guard lock(m_mutex);
    if (key.size() >= int(crypto_auth_hmacsha256_KEYBYTES))
        m_key = key.left(crypto_auth_hmacsha256_KEYBYTES);
}

// Without an injected clock, time is measured by one steady timer started on the first call.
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

// Both structures must drop the key together, or the list would hold a key whose entry is gone.
void LoginThrottle::erase(QHash<QString, Entry>::iterator it)
{
    m_byAge.erase(it->age);
    m_entries.erase(it);
}

// Removes a stale entry as a side effect. Otherwise the wait is closedUntil - t, never negative.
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

// 64 raw bytes encode to 86 characters, which fits the 128-character limit in trustedLocked().
QString LoginThrottle::newToken(const QString &user) const
{
    QByteArray payload = nameDigest(user);
    QByteArray random(kRandomBytes, '\0');
    randombytes_buf(random.data(), size_t(random.size()));
    payload += random;
    QByteArray mac(crypto_auth_hmacsha256_BYTES, '\0');
    crypto_auth_hmacsha256(reinterpret_cast<unsigned char *>(mac.data()),
                           reinterpret_cast<const unsigned char *>(payload.constData()), size_t(payload.size()),
                           reinterpret_cast<const unsigned char *>(m_key.constData()));
    return QString::fromLatin1(
        (payload + mac).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Compares the tag and the name digest with libsodium's constant-time routines. A withdrawn token
// fails before any decoding.
bool LoginThrottle::trustedLocked(const QString &user, const QString &device) const
{
    if (device.isEmpty() || device.size() > 128 || m_withdrawn.contains(device))
        return false;
    const QByteArray raw = QByteArray::fromBase64(device.toLatin1(), QByteArray::Base64UrlEncoding);
    if (raw.size() != kDigestBytes + kRandomBytes + int(crypto_auth_hmacsha256_BYTES))
        return false;
    const QByteArray payload = raw.left(kDigestBytes + kRandomBytes);
    if (crypto_auth_hmacsha256_verify(reinterpret_cast<const unsigned char *>(raw.constData()) + payload.size(),
                                      reinterpret_cast<const unsigned char *>(payload.constData()),
                                      size_t(payload.size()), reinterpret_cast<const unsigned char *>(m_key.constData()))
        != 0)
        return false;
    return sodium_memcmp(payload.constData(), nameDigest(user).constData(), kDigestBytes) == 0;
}

bool LoginThrottle::trusted(const QString &user, const QString &device) const
{
    std::lock_guard lock(m_mutex);
    return trustedLocked(user, device);
}

// Withdrawn tokens form a bounded first-in-first-out set; when it is full, the oldest one drops
// out and verifies again. The token's own failure entry is cleared too.
void LoginThrottle::forgetDevice(const QString &device)
{
    if (!m_withdrawn.contains(device)) {
        while (m_withdrawn.size() >= m_capacity && !m_withdrawnByAge.empty()) {
            m_withdrawn.remove(m_withdrawnByAge.front());
            m_withdrawnByAge.pop_front();
        }
        m_withdrawn.insert(device, m_withdrawnByAge.insert(m_withdrawnByAge.end(), device));
    }
    auto entry = m_entries.find(deviceKey(device));
    if (entry != m_entries.end())
        erase(entry);
}

// A valid token is judged only by its device entry. Any other logon waits for the longer of the
// name and address waits.
qint64 LoginThrottle::waitLocked(const QString &user, const QString &address, const QString &device, qint64 t)
{
    if (trustedLocked(user, device))
        return waitFor(deviceKey(device), t);
    return std::max(waitFor(nameKey(user), t), waitFor(addressKey(address), t));
}

qint64 LoginThrottle::waitMs(const QString &user, const QString &address, const QString &device)
{
    std::lock_guard lock(m_mutex);
    return waitLocked(user, address, device, now());
}

// The attempt is counted before the password check, so a parallel guess sees the entry closed
// until succeeded() takes it back.
qint64 LoginThrottle::begin(const QString &user, const QString &address, const QString &device)
{
    std::lock_guard lock(m_mutex);
    const qint64 t = now();
    if (const qint64 wait = waitLocked(user, address, device, t))
        return wait;
    failLocked(user, address, device, t);
    return 0;
}

// A new key evicts from the front of the age list until there is room. An existing key moves to
// the back, and its count restarts if it was stale.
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
    it->closedUntil = t + delayAfter(it->failures);
}

// For example, going from 3 failures to 2 gives closedUntil at most last + 500 ms. Reaching 0
// removes the entry.
void LoginThrottle::takeBack(const QString &key)
{
    auto it = m_entries.find(key);
    if (it == m_entries.end())
        return;
    if (--it->failures <= 0) {
        erase(it);
        return;
    }
    it->closedUntil = std::min(it->closedUntil, it->last + delayAfter(it->failures));
}

// Failures with a valid token touch only the device entry, and the tenth one withdraws the token.
void LoginThrottle::failLocked(const QString &user, const QString &address, const QString &device, qint64 t)
{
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

void LoginThrottle::failed(const QString &user, const QString &address, const QString &device)
{
    std::lock_guard lock(m_mutex);
    failLocked(user, address, device, now());
}

// The name's entry is erased whole, while the address loses only the one failure begin() added.
// That failure is kept when no address is given.
QString LoginThrottle::succeeded(const QString &user, const QString &device, const QString &address)
{
    std::lock_guard lock(m_mutex);
    auto it = m_entries.find(nameKey(user));
    if (it != m_entries.end())
        erase(it);
    if (trustedLocked(user, device)) {
        auto failures = m_entries.find(deviceKey(device));
        if (failures != m_entries.end())
            erase(failures);
        return device;
    }
    if (!address.isEmpty())
        takeBack(addressKey(address));
    return newToken(user);
}

int LoginThrottle::size() const
{
    std::lock_guard lock(m_mutex);
    return int(m_entries.size());
}

} // namespace tess
