#include "CriticalPath.h"

#include <QHash>

#include <deque>

namespace tess {

QSet<qint64> criticalPath(const std::vector<GanttRecord> &tasks, const std::vector<GanttLink> &links)
{
    const int n = int(tasks.size());
    QHash<qint64, int> indexOf;
    indexOf.reserve(n);
    for (int i = 0; i < n; ++i)
        indexOf.insert(tasks[std::size_t(i)].key, i);
    std::vector<std::vector<int>> next(static_cast<std::size_t>(n));
    std::vector<int> incoming(std::size_t(n), 0);
    for (const GanttLink &l : links) {
        const auto p = indexOf.constFind(l.predecessor);
        const auto s = indexOf.constFind(l.successor);
        if (p == indexOf.constEnd() || s == indexOf.constEnd() || *p == *s)
            continue;
        next[std::size_t(*p)].push_back(*s);
        ++incoming[std::size_t(*s)];
    }
    const auto length = [&](int i) {
        const GanttRecord &t = tasks[std::size_t(i)];
        if (!t.start.isValid() || !t.finish.isValid())
            return 0.0;
        return std::max(0.0, t.start.msecsTo(t.finish) / 86400000.0);
    };
    // Longest chain ending at each task, in topological order (Kahn); tasks
    // in a cycle are never reached.
    std::vector<double> best(std::size_t(n), -1);
    std::vector<int> from(std::size_t(n), -1);
    std::deque<int> ready;
    for (int i = 0; i < n; ++i) {
        if (incoming[std::size_t(i)] == 0) {
            ready.push_back(i);
            best[std::size_t(i)] = length(i);
        }
    }
    int end = -1;
    while (!ready.empty()) {
        const int i = ready.front();
        ready.pop_front();
        // A chain has at least one link: a lone long task is no path.
        if (from[std::size_t(i)] >= 0 && (end < 0 || best[std::size_t(i)] > best[std::size_t(end)]))
            end = i;
        for (int s : next[std::size_t(i)]) {
            const double through = best[std::size_t(i)] + length(s);
            if (through > best[std::size_t(s)]) {
                best[std::size_t(s)] = through;
                from[std::size_t(s)] = i;
            }
            if (--incoming[std::size_t(s)] == 0)
                ready.push_back(s);
        }
    }
    QSet<qint64> path;
    if (end < 0)
        return path;
    for (int i = end; i >= 0; i = from[std::size_t(i)])
        path.insert(tasks[std::size_t(i)].key);
    return path;
}

} // namespace tess
