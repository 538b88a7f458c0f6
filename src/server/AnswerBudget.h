#pragma once

#include <QtGlobal>

#include <memory>
#include <mutex>
#include <unordered_map>

namespace tess {

// What the answers of one user may hold in memory until their client has
// read them: an answer is counted from when it is made until it is sent
// (or its connection ends), so a client that asks and never reads cannot
// make the server hold more than this for its user.
class AnswerBudget
{
public:
    explicit AnswerBudget(qint64 perUser) : m_perUser(perUser) {}

    // Counts `bytes` for `user` while the returned token lives; null when the
    // user's unsent answers hold too much already (a first answer always fits).
    std::shared_ptr<void> take(int user, qint64 bytes);

private:
    void give(int user, qint64 bytes);

    const qint64 m_perUser;
    std::mutex m_mutex;
    std::unordered_map<int, qint64> m_held;
};

} // namespace tess
