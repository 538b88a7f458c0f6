/*
 * Keeps the open connections in arrival order in a list, with an index from id to list position
 * and two counters: anonymous connections per address and marked connections per user. admit adds
 * anonymous entries and may push out the oldest idle anonymous one. markSession moves an entry
 * from its address's count to its user's count, pushing out that user's oldest idle connection
 * when the user is at the limit. Every change happens under one mutex, and the closers of
 * pushed-out connections run only after it is released.
 */
#include "ConnectionRegistry.h"

#include <algorithm>

namespace tess {

// Limits below 1 are raised to 1, so a zero or negative setting still lets one connection in.
ConnectionRegistry::ConnectionRegistry(int total, int anonymousPerAddress, int perUser)
    : m_total(std::max(1, total)), m_perAddress(std::max(1, anonymousPerAddress)), m_perUser(std::max(1, perUser))
{
}

// The counters follow the entry's state: counted under its address while anonymous, under its user
// once marked, and nowhere when the user is 0. A counter that drops to zero is removed, so the
// maps hold only addresses and users that have connections.
void ConnectionRegistry::erase(Entries::iterator it)
{
    if (it->anonymous) {
        auto count = m_anonymous.find(it->address);
        if (count != m_anonymous.end() && --count->second <= 0)
            m_anonymous.erase(count);
    } else if (it->user) {
        auto count = m_ofUser.find(it->user);
        if (count != m_ofUser.end() && --count->second <= 0)
            m_ofUser.erase(count);
    }
    m_byId.erase(it->id);
    m_entries.erase(it);
}

ConnectionRegistry::Closer ConnectionRegistry::evictOldest(const std::string *address)
{
    // The list is in arrival order, so the first match is the oldest; busy entries are skipped,
    // since a connection answering a whole request is never pushed out.
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->anonymous && !it->busy && (!address || it->address == *address)) {
            Closer close = std::move(it->close);
            erase(it);
            return close;
        }
    }
    return {};
}

quint64 ConnectionRegistry::admit(const std::string &address, Closer close)
{
    Closer pushedOut;
    quint64 id = 0;
    {
        std::lock_guard lock(m_mutex);
        auto count = m_anonymous.find(address);
        const bool addressFull = count != m_anonymous.end() && count->second >= m_perAddress;
        // Example: with 4 per address and the address already holding 4, the oldest idle one of
        // that address goes; if all 4 are busy nothing is evicted and the check below refuses the
        // new one (id 0).
        if (addressFull)
            pushedOut = evictOldest(&address);
        else if (int(m_entries.size()) >= m_total)
            pushedOut = evictOldest(nullptr);
        if (int(m_entries.size()) < m_total && (!addressFull || pushedOut)) {
            id = m_nextId++;
            m_entries.push_back({id, address, true, 0, false, std::move(close)});
            m_byId.emplace(id, std::prev(m_entries.end()));
            ++m_anonymous[address];
        }
    }
    // Run after the lock is released, so a closer that calls back into this registry does not
    // block on the mutex.
    if (pushedOut)
        pushedOut();
    return id;
}

bool ConnectionRegistry::markSession(quint64 id, int user)
{
    Closer pushedOut;
    bool kept = true;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_byId.find(id);
        // An id no longer registered counts as kept.
        if (it == m_byId.end())
            return true;
        Entry &e = *it->second;
        if (!e.anonymous && e.user == user)
            return true;
        if (e.anonymous) {
            e.anonymous = false;
            auto count = m_anonymous.find(e.address);
            if (count != m_anonymous.end() && --count->second <= 0)
                m_anonymous.erase(count);
        } else if (e.user) {
            auto count = m_ofUser.find(e.user);
            if (count != m_ofUser.end() && --count->second <= 0)
                m_ofUser.erase(count);
        }
        e.user = user;
        // Example: perUser 32 and the user already counted 32: the oldest idle other connection of
        // that user is erased and this one counted in its place (still 32); if all 32 are busy,
        // this one stays counted nowhere and false is returned.
        if (user && m_ofUser[user] >= m_perUser) {
            kept = false;
            for (auto other = m_entries.begin(); other != m_entries.end(); ++other) {
                if (other->id != id && !other->anonymous && other->user == user && !other->busy) {
                    pushedOut = std::move(other->close);
                    erase(other);
                    kept = true;
                    break;
                }
            }
        }
        if (user && kept)
            ++m_ofUser[user];
        if (!kept)
            e.user = 0; // counted nowhere; it closes
    }
    if (pushedOut)
        pushedOut();
    return kept;
}

void ConnectionRegistry::setBusy(quint64 id, bool busy)
{
    std::lock_guard lock(m_mutex);
    auto it = m_byId.find(id);
    if (it != m_byId.end())
        it->second->busy = busy;
}

void ConnectionRegistry::remove(quint64 id)
{
    std::lock_guard lock(m_mutex);
    auto it = m_byId.find(id);
    if (it != m_byId.end())
        erase(it->second);
}

int ConnectionRegistry::count() const
{
    std::lock_guard lock(m_mutex);
    return int(m_entries.size());
}

int ConnectionRegistry::anonymousFrom(const std::string &address) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_anonymous.find(address);
    return it == m_anonymous.end() ? 0 : it->second;
}

} // namespace tess
