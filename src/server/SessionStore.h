#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

#include <mutex>
#include <optional>

namespace tess {

// Who is logged in on the web database: random session tokens (sent as an
// HttpOnly cookie) mapped to the user's key. What the user may do is read
// from their row at each request (CurrentUserRow), never kept here.
// Sessions expire after a period without requests. One user holds a few
// sessions at most: a logon past them ends that user's least recently used
// one, so logging on over and over takes nothing from anybody else.
class SessionStore
{
public:
    struct Session {
        int userKey = 0;
        QDateTime lastSeen;
        QString userName; // as the users row spelled it at the logon (names the author of writes)
    };

    explicit SessionStore(int idleMinutes = 480, int perUser = 16);

    QString create(const Session &session);
    // The session of a token, refreshed; nothing when unknown or expired.
    std::optional<Session> find(const QString &token);
    void remove(const QString &token);
    int idleSeconds() const { return m_idleMinutes * 60; }

private:
    void dropExpired(const QDateTime &now);

    int m_idleMinutes;
    int m_perUser;
    std::mutex m_mutex;
    QHash<QString, Session> m_sessions;
};

} // namespace tess
