/*
 * One answer is handed between a page, which may send it from any thread, and the connection,
 * which attaches a sender and reports the client leaving. An answer sent before attach() is parked
 * in m_early and delivered by attach(). m_done and m_left make the first send win and stop any
 * send after the client left.
 */
#include "DeferredAnswer.h"

#include "HttpMessage.h"

namespace tess {

bool DeferredAnswer::send(HttpResponse res)
{
    Sender sender;
    {
        std::lock_guard lock(m_mutex);
        if (m_done || m_left)
            return false;
        m_done = true;
        if (!m_sender) {
            m_early = std::make_unique<HttpResponse>(std::move(res));
            return true;
        }
        sender = m_sender;
    }
    // The sender is called outside the lock, so it may reach this object again without deadlocking
    // on the non-recursive mutex.
    sender(std::move(res));
    return true;
}

void DeferredAnswer::whenGone(std::function<void()> gone)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_left) {
            m_gone = std::move(gone);
            return;
        }
    }
    gone();
}

void DeferredAnswer::attach(Sender sender)
{
    std::unique_ptr<HttpResponse> early;
    {
        std::lock_guard lock(m_mutex);
        m_sender = sender;
        early = std::move(m_early);
    }
    if (early)
        sender(std::move(*early));
}

void DeferredAnswer::clientGone()
{
    std::function<void()> gone;
    {
        std::lock_guard lock(m_mutex);
        if (m_left)
            return;
        m_left = true;
        m_sender = nullptr;
        // The gone callback runs only when no answer has been sent.
        if (!m_done)
            gone = std::move(m_gone);
        m_gone = nullptr;
    }
    if (gone)
        gone();
}

} // namespace tess
