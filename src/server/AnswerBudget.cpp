#include "AnswerBudget.h"

#include <malloc.h>

namespace tess {

namespace {
// Answers this large come back to the system as soon as they are sent, not
// whenever the allocator gets round to it.
constexpr qint64 kReturnedAtOnce = 4 * 1024 * 1024;
} // namespace

std::shared_ptr<void> AnswerBudget::take(int user, qint64 bytes)
{
    {
        std::lock_guard lock(m_mutex);
        qint64 &held = m_held[user];
        if (held > 0 && held + bytes > m_perUser)
            return nullptr;
        held += bytes;
    }
    // The token must point at something: a null one would read as refused.
    return std::shared_ptr<void>(new char, [this, user, bytes](void *p) {
        delete static_cast<char *>(p);
        give(user, bytes);
    });
}

void AnswerBudget::give(int user, qint64 bytes)
{
    {
        std::lock_guard lock(m_mutex);
        auto it = m_held.find(user);
        if (it != m_held.end() && (it->second -= bytes) <= 0)
            m_held.erase(it);
    }
    if (bytes >= kReturnedAtOnce)
        malloc_trim(0);
}

} // namespace tess
