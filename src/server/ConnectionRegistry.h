#pragma once

#include <QtGlobal>

#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>

namespace tess {

// The open connections and who they come from. A connection that has not
// yet shown a session is anonymous: each address may hold only so many of
// those, and when it opens one more, its oldest anonymous connection is
// closed to make room (so a client that opens connections and sends
// nothing pushes out its own, not an office's). When the server as a whole
// is full, the oldest anonymous connection of any address makes room; with
// none to close, the new connection is refused. A user's connections (all
// their sessions together) are bounded as well: one more pushes out that
// user's oldest, so a user who opens connections and sends nothing cannot
// fill the server either. Other connections of logged-on users are never
// pushed out, nor one whose whole request is being answered.
class ConnectionRegistry
{
public:
    using Closer = std::function<void()>;

    ConnectionRegistry(int total, int anonymousPerAddress, int perUser = 32);

    // Registers a connection; 0 when it must be refused. Closers of pushed
    // out connections run before this returns, outside the lock.
    quint64 admit(const std::string &address, Closer close);
    // The connection showed a session of `user`: it stays until it ends,
    // or until the user's connections make room for a newer one. False
    // when it must close now (all the user's others are busy answering).
    bool markSession(quint64 id, int user);
    // While a whole request is being answered the connection stays.
    void setBusy(quint64 id, bool busy);
    void remove(quint64 id);

    int count() const;
    int anonymousFrom(const std::string &address) const;

private:
    struct Entry {
        quint64 id;
        std::string address;
        bool anonymous = true;
        int user = 0;
        bool busy = false;
        Closer close;
    };
    using Entries = std::list<Entry>;
    // Drops the oldest anonymous entry (of `address` when given) and hands
    // back its closer; empty when there is none.
    Closer evictOldest(const std::string *address);
    void erase(Entries::iterator it);

    const int m_total;
    const int m_perAddress;
    const int m_perUser;
    mutable std::mutex m_mutex;
    quint64 m_nextId = 1;
    Entries m_entries; // in the order they came
    std::unordered_map<quint64, Entries::iterator> m_byId;
    std::unordered_map<std::string, int> m_anonymous;
    std::unordered_map<int, int> m_ofUser;
};

} // namespace tess
