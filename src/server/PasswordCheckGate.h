#pragma once

#include <semaphore>

namespace tess {

// Each password check takes tens of megabytes for a moment (argon2id), so a
// burst of logons on every worker at once could take gigabytes: a few run
// at a time and the rest wait their turn.
class PasswordCheckGate
{
public:
    static constexpr int kConcurrentChecks = 4;

    class Turn
    {
    public:
        explicit Turn(PasswordCheckGate &gate) : m_gate(gate) { m_gate.m_slots.acquire(); }
        ~Turn() { m_gate.m_slots.release(); }
        Turn(const Turn &) = delete;
        Turn &operator=(const Turn &) = delete;

    private:
        PasswordCheckGate &m_gate;
    };

private:
    std::counting_semaphore<kConcurrentChecks> m_slots{kConcurrentChecks};
};

} // namespace tess
