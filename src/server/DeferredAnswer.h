#pragma once

#include <functional>
#include <memory>
#include <mutex>

namespace tess {

struct HttpResponse;

// An answer a page gives later, from any thread (a long poll held until
// something happens). The page takes one with HttpResponse::defer() and
// returns; the connection then waits for it without a handler thread,
// watching its socket, and tells the page through whenGone() when the
// client left first. Sending twice, or after the client left, does nothing.
class DeferredAnswer
{
public:
    using Sender = std::function<void(HttpResponse)>;

    // Sends `res` (once); false when an answer went already or the client left.
    bool send(HttpResponse res);
    // Runs `gone` (on the connection's thread) if the client leaves before
    // the answer; at once when it has left already.
    void whenGone(std::function<void()> gone);

    // The connection's side.
    void attach(Sender sender);
    void clientGone();

private:
    std::mutex m_mutex;
    Sender m_sender;
    std::unique_ptr<HttpResponse> m_early; // sent before the connection attached
    std::function<void()> m_gone;
    bool m_done = false;
    bool m_left = false;
};

} // namespace tess
