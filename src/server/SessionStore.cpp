/*
 * Keeps logon sessions in one hash keyed by a random token, guarded by one mutex. create() makes
 * the token, drops expired sessions, and ends the same user's least recently used sessions until a
 * slot is free. find() checks a session and refreshes it on each use.
 */
#include "SessionStore.h"

#include <sodium.h>

#include <algorithm>

namespace tess {

// perUser is raised to at least 1, so the loop in create() can always free a slot.
SessionStore::SessionStore(int idleMinutes, int perUser) : m_idleMinutes(idleMinutes), m_perUser(std::max(1, perUser))
{
}

QString SessionStore::create(const Session &session)
{
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    // 32 random bytes in unpadded URL-safe base64 make 43 characters, which fit in a cookie.
    const QString token = QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(bytes), sizeof bytes).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    std::lock_guard lock(m_mutex);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    dropExpired(now);
    for (;;) {
        auto oldest = m_sessions.end();
        int held = 0;
        for (auto it = m_sessions.begin(); it != m_sessions.end(); ++it) {
            if (it->userKey != session.userKey)
                continue;
            ++held;
            if (oldest == m_sessions.end() || it->lastSeen < oldest->lastSeen)
                oldest = it;
        }
        // Recounted after each erase: with perUser 16 and 16 sessions held, the oldest one goes.
        if (held < m_perUser)
            break;
        m_sessions.erase(oldest);
    }
    Session s = session;
    s.lastSeen = now;
    m_sessions.insert(token, s);
    return token;
}

std::optional<SessionStore::Session> SessionStore::find(const QString &token)
{
    if (token.isEmpty())
        return std::nullopt;
    std::lock_guard lock(m_mutex);
    auto it = m_sessions.find(token);
    if (it == m_sessions.end())
        return std::nullopt;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Expiry is lazy: an idle session is removed when it is looked up, or by the next create().
    if (it->lastSeen.secsTo(now) > idleSeconds()) {
        m_sessions.erase(it);
        return std::nullopt;
    }
    it->lastSeen = now;
    return *it;
}

void SessionStore::remove(const QString &token)
{
    std::lock_guard lock(m_mutex);
    m_sessions.remove(token);
}

void SessionStore::dropExpired(const QDateTime &now)
{
    for (auto it = m_sessions.begin(); it != m_sessions.end();) {
        if (it->lastSeen.secsTo(now) > idleSeconds())
            it = m_sessions.erase(it);
        else
            ++it;
    }
}

} // namespace tess
