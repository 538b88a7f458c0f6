#pragma once

#include <condition_variable>
#include <mutex>

namespace tess {

// Each password check takes tens of megabytes for a moment (argon2id), so a
// burst of logons on every worker at once could take gigabytes: a few run
// at a time and the rest wait their turn. Workstations that logged on
// before (a device token) go first, and one check is always kept free for
// them, so a flood of logons from unknown clients does not queue the
// office behind it.
class PasswordCheckGate
{
public:
    static constexpr int kConcurrentChecks = 4;

    class Turn
    {
    public:
        Turn(PasswordCheckGate &gate, bool trusted) : m_gate(gate) { m_gate.acquire(trusted); }
        ~Turn() { m_gate.release(); }
        Turn(const Turn &) = delete;
        Turn &operator=(const Turn &) = delete;

    private:
        PasswordCheckGate &m_gate;
    };

private:
    void acquire(bool trusted)
    {
        std::unique_lock lock(m_mutex);
        if (trusted) {
            ++m_trustedWaiting;
            m_free.wait(lock, [this] { return m_running < kConcurrentChecks; });
            --m_trustedWaiting;
        } else {
            m_free.wait(lock, [this] { return m_running < kConcurrentChecks - 1 && m_trustedWaiting == 0; });
        }
        ++m_running;
    }
    void release()
    {
        {
            std::lock_guard lock(m_mutex);
            --m_running;
        }
        m_free.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_free;
    int m_running = 0;
    int m_trustedWaiting = 0;
};

} // namespace tess
