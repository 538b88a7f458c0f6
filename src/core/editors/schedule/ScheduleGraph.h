#pragma once

#include "LinkRules.h"

#include <QHash>
#include <QVariant>
#include <QVector>

#include <utility>

namespace tess {

// A stored link: `task` depends on `pred` by type `code` with a lag.
struct ScheduleLink {
    qint64 task = 0;
    qint64 pred = 0;
    int code = 0;
    qint64 lagMinutes = 0;
};

// Tasks with their dates and the links between them, in memory: the cycle
// test and the propagation of date changes. Built for tens of thousands of
// tasks and links (keys map to dense indices; every walk keeps a visited
// set, so a stored cycle never makes one run forever).
class ScheduleGraph
{
public:
    void reserve(int tasks, int links);
    void setTask(qint64 key, const QDateTime &start, const QDateTime &finish);
    bool hasTask(qint64 key) const { return m_index.contains(key); }
    TaskDates dates(qint64 key) const;
    // The same as WallClock seconds (LinkRules::NoDate for a missing date).
    void setTaskSeconds(qint64 key, qint64 start, qint64 finish);
    std::pair<qint64, qint64> seconds(qint64 key) const;
    // The dates as the database held them when read (SQLite: their stored
    // text), for writing back only what still holds them.
    struct Stored {
        QVariant start;
        QVariant finish;
    };
    void setStored(qint64 key, Stored stored) { m_stored.insert(key, std::move(stored)); }
    Stored stored(qint64 key) const { return m_stored.value(key); }
    void addLink(const ScheduleLink &link);
    // Replaces the links of `task` (the editor's grid stands for them).
    void setPredecessors(qint64 task, const QVector<ScheduleLink> &links);
    // The tasks with a link to `key` (those its dates drive directly).
    QVector<qint64> successors(qint64 key) const;
    int taskCount() const { return int(m_keys.size()); }
    int linkCount() const { return int(m_links.size()) - m_removedLinks; }

    // True when `candidate` may not become a predecessor of `task`: it is
    // the task itself, or it already depends on the task, directly or
    // through others.
    bool wouldCycle(qint64 task, qint64 candidate) const;
    // Two tasks of a cycle among the links, if there is one.
    std::optional<std::pair<qint64, qint64>> findCycle() const;

    struct Result {
        bool cycle = false;
        std::pair<qint64, qint64> cycleTasks{0, 0}; // two tasks of it
        QVector<qint64> moved;                      // tasks whose dates changed
    };
    // Moves every task reachable from `changed` (the tasks themselves and
    // all that depend on them, directly or not) onto its links, in
    // dependency order, in one pass: each task reads the dates its
    // predecessors were just given. A cycle among those tasks moves
    // nothing. `changed` empty: every task.
    Result propagate(const QVector<qint64> &changed);

private:
    int indexOf(qint64 key);
    bool reaches(int from, int target) const;
    std::optional<std::pair<qint64, qint64>> cycleAmong(const QVector<char> &candidates) const;

    struct Link {
        int task;
        int pred;
        int code;
        qint64 lagMinutes;
        bool removed = false;
    };
    QHash<qint64, int> m_index;
    QVector<qint64> m_keys;
    // WallClock seconds (LinkRules::NoDate when missing): no QDateTime is
    // made while a propagation runs.
    QVector<qint64> m_start;
    QVector<qint64> m_finish;
    QVector<QVector<int>> m_predLinks; // link indices by dependent task
    QVector<QVector<int>> m_succLinks; // link indices by predecessor
    QVector<Link> m_links;
    QHash<qint64, Stored> m_stored;
    int m_removedLinks = 0;
};

} // namespace tess
