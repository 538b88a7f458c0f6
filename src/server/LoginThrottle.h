#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

#include <mutex>

namespace tess {

// Slows down guessing: each failed logon from an address doubles the wait
// before the next answer to that address (from 250 ms up to 8 s); a success
// or ten quiet minutes clear it.
class LoginThrottle
{
public:
    // Milliseconds to wait before answering a logon from this address.
    int delayMs(const QString &address);
    void failed(const QString &address);
    void succeeded(const QString &address);

private:
    struct Entry {
        int failures = 0;
        QDateTime last;
    };
    std::mutex m_mutex;
    QHash<QString, Entry> m_entries;
};

} // namespace tess
