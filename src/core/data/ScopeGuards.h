#pragma once

#include <functional>
#include <utility>

namespace tess {

// Runs a function when the scope ends, on every path.
class ScopeGuard
{
public:
    explicit ScopeGuard(std::function<void()> f) : m_f(std::move(f)) {}
    ~ScopeGuard()
    {
        if (m_f)
            m_f();
    }
    ScopeGuard(const ScopeGuard &) = delete;
    ScopeGuard &operator=(const ScopeGuard &) = delete;

private:
    std::function<void()> m_f;
};

// The hourglass of the user interface, restored on every path.
class BusyCursor
{
public:
    explicit BusyCursor(const std::function<void(bool)> &hook) : m_hook(hook)
    {
        if (m_hook)
            m_hook(true);
    }
    ~BusyCursor()
    {
        if (m_hook)
            m_hook(false);
    }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

private:
    const std::function<void(bool)> &m_hook;
};

} // namespace tess
