/*
 * Finds the keys of dated tasks that have no total float, given the tasks and the links between
 * them. Tasks lacking either date are dropped. Each link between two distinct remaining tasks
 * becomes an edge, stored both in the predecessor's `after` list and in the successor's `before`
 * list. Kahn's algorithm orders the tasks that can be reached from link-free tasks. A forward pass
 * over that order sets earliest starts and the overall end, and a backward pass in reverse order
 * sets latest finishes and picks out the tasks whose float is zero or less.
 */
#include "CriticalPath.h"

#include "core/data/WallClock.h"
#include "core/editors/schedule/LinkRules.h"

#include <QHash>

#include <algorithm>
#include <deque>
#include <optional>

namespace tess {

namespace {

// One end of a link, kept in the list of the task at the other end: the index of the task across
// the link, the link's kind code and its lag in seconds.
struct Edge {
    int other = 0;
    int code = 0;
    qint64 lagSeconds = 0;
};

// The latest finish of a predecessor that keeps its successor's latest
// dates (in seconds): the link's rule turned round.
qint64 latestFinishBefore(const Edge &e, qint64 successorLateFinish, qint64 successorLength, qint64 ownLength)
{
    // Example: a successor with latest finish 100 and length 30 may start at 70. A finish-to-start
    // lag of 10 gives 60, and a start-to-start lag of 10 with an own length of 20 gives 70 - 10 +
    // 20 = 80.
    const qint64 lateStart = successorLateFinish - successorLength;
    switch (e.code) {
    case 1: return lateStart - e.lagSeconds;                  // finish -> start
    case 2: return lateStart - e.lagSeconds + ownLength;      // start -> start
    case 3: return successorLateFinish - e.lagSeconds;        // finish -> finish
    default: return successorLateFinish - e.lagSeconds + ownLength; // start -> finish
    }
}

} // namespace

QSet<qint64> criticalPath(const std::vector<GanttRecord> &tasks, const std::vector<GanttLink> &links)
{
    const std::size_t n = tasks.size();
    QHash<qint64, int> indexOf;
    indexOf.reserve(int(n));
    std::vector<qint64> start(n, 0), length(n, 0);
    std::vector<bool> dated(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        const GanttRecord &t = tasks[i];
        if (!t.start.isValid() || !t.finish.isValid())
            continue;
        dated[i] = true;
        start[i] = WallClock::seconds(t.start);
        length[i] = std::max<qint64>(0, WallClock::seconds(t.finish) - start[i]);
        // Only dated tasks enter the index, so links naming an undated task are dropped below. A
        // key that appears twice in `tasks` maps to its last index.
        indexOf.insert(t.key, int(i));
    }
    std::vector<std::vector<Edge>> after(n), before(n);
    std::vector<int> incoming(n, 0);
    for (const GanttLink &l : links) {
        const auto p = indexOf.constFind(l.predecessor);
        const auto s = indexOf.constFind(l.successor);
        // Links from a task to itself are skipped, and so are links with a code LinkRules does not
        // know.
        if (p == indexOf.constEnd() || s == indexOf.constEnd() || *p == *s || !LinkRules::isKnownCode(l.type))
            continue;
        // The lag is turned into seconds here; the forward pass divides it by 60 again before
        // handing it to LinkRules.
        after[std::size_t(*p)].push_back({*s, l.type, l.lagMinutes * 60});
        before[std::size_t(*s)].push_back({*p, l.type, l.lagMinutes * 60});
        ++incoming[std::size_t(*s)];
    }

    // Topological order (Kahn); tasks in or behind a cycle are never reached.
    std::vector<int> order;
    order.reserve(n);
    std::deque<int> ready;
    for (std::size_t i = 0; i < n; ++i) {
        // Only dated tasks can be queued, since every edge joins two dated tasks.
        if (dated[i] && incoming[i] == 0)
            ready.push_back(int(i));
    }
    std::vector<bool> ordered(n, false);
    while (!ready.empty()) {
        const int i = ready.front();
        ready.pop_front();
        order.push_back(i);
        ordered[std::size_t(i)] = true;
        for (const Edge &e : after[std::size_t(i)]) {
            if (--incoming[std::size_t(e.other)] == 0)
                ready.push_back(e.other);
        }
    }

    // Forward pass: the earliest dates the links give.
    std::vector<qint64> early(n, 0);
    std::optional<qint64> end;
    for (std::size_t i = 0; i < n; ++i) {
        // A task that was never ordered still pushes the end out to its own finish.
        if (dated[i] && !ordered[i]) // out of the path, but its finish still counts
            end = std::max(end.value_or(start[i] + length[i]), start[i] + length[i]);
    }
    for (int i : order) {
        const auto ui = std::size_t(i);
        std::optional<qint64> linked;
        for (const Edge &e : before[ui]) {
            const auto p = std::size_t(e.other);
            const qint64 s = LinkRules::impliedStartSeconds(e.code, e.lagSeconds / 60, early[p], early[p] + length[p],
                                                            length[ui]);
            // An implied start of NoDate is ignored and the latest of the others wins; a task left
            // with none keeps its own start.
            if (s != LinkRules::NoDate && (!linked || s > *linked))
                linked = s;
        }
        early[ui] = linked.value_or(start[ui]);
        const qint64 finish = early[ui] + length[ui];
        end = std::max(end.value_or(finish), finish);
    }
    QSet<qint64> path;
    // With no dated task there is no end, so nothing is critical.
    if (!end)
        return path;

    // Backward pass: the latest finish each task may have.
    std::vector<qint64> late(n, *end);
    // Reverse topological order settles each successor's latest finish before any of its
    // predecessors reads it.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const auto ui = std::size_t(*it);
        for (const Edge &e : after[ui]) {
            const auto s = std::size_t(e.other);
            if (!ordered[s])
                continue;
            late[ui] = std::min(late[ui], latestFinishBefore(e, late[s], length[s], length[ui]));
        }
        // Float is latest finish minus earliest finish, e.g. latest 100 against early start 70
        // plus length 30 gives 0, so the task is critical.
        if (late[ui] <= early[ui] + length[ui])
            path.insert(tasks[ui].key);
    }
    return path;
}

} // namespace tess
