#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>
#include <list>
#include <mutex>

namespace tess {

// What the feed page keeps per token (by the token's hash, never the
// token): a budget of requests, so that a token shared too widely or a
// client polling wildly cannot keep the database busy (a few at once, then
// one per `refillMs`), and when the feed's current text (its ETag) was first
// served, which is the feed's Last-Modified: a deleted event leaves no
// record stamp behind, but it changes the text. The table holds at most
// `capacity` tokens; the one unused for longest makes room.
class FeedThrottle
{
public:
    using Clock = std::function<qint64()>; // milliseconds, steady

    explicit FeedThrottle(int capacity = 20000, int burst = 6, qint64 refillMs = 10000, Clock clock = {});

    // 0 when a request for `key` may run now (and takes its turn), else the
    // milliseconds until one may.
    qint64 waitMs(const QString &key);
    // The same wait without taking a turn or making room for `key`: -1 when
    // the table does not hold it.
    qint64 peekMs(const QString &key) const;
    // When the text with `etag` was first served for `key` (now when it is
    // new), to the second.
    QDateTime versionTime(const QString &key, const QString &etag);

    int size() const;

private:
    struct Entry {
        double tokens = 0;
        qint64 last = 0;
        QString etag;
        QDateTime since;
        std::list<QString>::iterator use; // place in m_byUse
    };
    qint64 now() const;
    Entry &entry(const QString &key, qint64 now);
    double tokensAt(const Entry &e, qint64 now) const;

    int m_capacity;
    int m_burst;
    qint64 m_refillMs;
    Clock m_clock;
    mutable std::mutex m_mutex;
    QHash<QString, Entry> m_entries;
    std::list<QString> m_byUse; // least recently used first
};

} // namespace tess
