#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <list>
#include <mutex>

namespace tess {

// Slows down password guessing without holding a worker thread: after a
// failed logon the user name and the address it came from are each closed
// for a while (250 ms, doubling per further failure up to 8 s); a logon for
// a closed name or from a closed address is refused at once with the
// seconds to wait. A success clears that name's count only (a guesser who
// knows one password must not reset the address's count for other names);
// ten quiet minutes clear an entry. When the table is full the entry quiet
// for longest makes room, so a flood of addresses cannot reset it.
//
// A logon counts as a failure from the moment its check starts (begin()),
// so guesses sent side by side are refused while the first is checked;
// its success takes the count back. Names are kept as short digests, so
// long names cost the table no more than short ones.
//
// A workstation that logged on before keeps a device token (a long-lived
// cookie handed out at its successful logon). Its logons for that name are
// judged by its own failures only, so guesses from elsewhere never shut
// the real user out; a token that fails repeatedly is withdrawn. A token
// carries the digest of its name and is signed with the server's key (kept
// in the database), so the server knows its tokens again after a restart.
class LoginThrottle
{
public:
    using Clock = std::function<qint64()>; // milliseconds, steady

    explicit LoginThrottle(int capacity = 100000, Clock clock = {});

    // The key device tokens are signed with (at least 32 bytes); without
    // one, a random key of this run.
    void setKey(const QByteArray &key);

    // 0 when a logon for `user` from `address` may be checked now, otherwise
    // the milliseconds until it may.
    qint64 waitMs(const QString &user, const QString &address, const QString &device = {});
    // The same, and when 0 the logon is counted as failed from now on.
    qint64 begin(const QString &user, const QString &address, const QString &device = {});
    // A failure begin() did not count (tests, and logons that skip it).
    void failed(const QString &user, const QString &address, const QString &device = {});
    // Returns the device token the workstation keeps for this name (the one
    // it showed, or a new one); takes back what begin() counted.
    QString succeeded(const QString &user, const QString &device = {}, const QString &address = {});
    // Whether `device` is a token handed out for `user`.
    bool trusted(const QString &user, const QString &device) const;

    int size() const;

    static constexpr int kDeviceFailuresAllowed = 10;

private:
    struct Entry {
        int failures = 0;
        qint64 last = 0;
        qint64 closedUntil = 0;
        std::list<QString>::iterator age; // place in m_byAge
    };
    qint64 now() const;
    qint64 waitLocked(const QString &user, const QString &address, const QString &device, qint64 t);
    void failLocked(const QString &user, const QString &address, const QString &device, qint64 t);
    void takeBack(const QString &key);
    QString newToken(const QString &user) const;
    qint64 waitFor(const QString &key, qint64 now);
    void fail(const QString &key, qint64 now);
    void erase(QHash<QString, Entry>::iterator it);
    bool trustedLocked(const QString &user, const QString &device) const;
    void forgetDevice(const QString &device);

    int m_capacity;
    Clock m_clock;
    mutable std::mutex m_mutex;
    QHash<QString, Entry> m_entries;
    std::list<QString> m_byAge; // least recently failed first
    QByteArray m_key;
    // Tokens withdrawn for failing (until the server restarts), oldest first.
    QHash<QString, std::list<QString>::iterator> m_withdrawn;
    std::list<QString> m_withdrawnByAge;
};

} // namespace tess
