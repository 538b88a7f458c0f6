#include "ConnectionRegistry.h"

#include <algorithm>

namespace tess {

ConnectionRegistry::ConnectionRegistry(int total, int anonymousPerAddress)
    : m_total(std::max(1, total)), m_perAddress(std::max(1, anonymousPerAddress))
{
}

void ConnectionRegistry::erase(Entries::iterator it)
{
    if (it->anonymous) {
        auto count = m_anonymous.find(it->address);
        if (count != m_anonymous.end() && --count->second <= 0)
            m_anonymous.erase(count);
    }
    m_byId.erase(it->id);
    m_entries.erase(it);
}

ConnectionRegistry::Closer ConnectionRegistry::evictOldest(const std::string *address)
{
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
        if (addressFull)
            pushedOut = evictOldest(&address);
        else if (int(m_entries.size()) >= m_total)
            pushedOut = evictOldest(nullptr);
        if (int(m_entries.size()) < m_total && (!addressFull || pushedOut)) {
            id = m_nextId++;
            m_entries.push_back({id, address, true, false, std::move(close)});
            m_byId.emplace(id, std::prev(m_entries.end()));
            ++m_anonymous[address];
        }
    }
    if (pushedOut)
        pushedOut();
    return id;
}

void ConnectionRegistry::markSession(quint64 id)
{
    std::lock_guard lock(m_mutex);
    auto it = m_byId.find(id);
    if (it == m_byId.end() || !it->second->anonymous)
        return;
    Entry &e = *it->second;
    e.anonymous = false;
    auto count = m_anonymous.find(e.address);
    if (count != m_anonymous.end() && --count->second <= 0)
        m_anonymous.erase(count);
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
