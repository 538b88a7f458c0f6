/*
 * Keeps tasks and links in dense arrays and runs the cycle checks and the date propagation on
 * them. A key gets a slot the first time a setter or a link names it, and every per-task array
 * grows together. Links live in one array, and each task lists the indices of its predecessor
 * links and of its successor links. propagate collects the reached tasks, orders them by
 * dependency, hands them to cycleAmong when ordering stalls, and otherwise moves each task by the
 * LinkRules rule.
 */
#include "ScheduleGraph.h"

#include "core/data/WallClock.h"

#include <deque>

namespace tess {

namespace {

qint64 toSeconds(const QDateTime &d)
{
    // toSeconds and toDate are inverses: an invalid QDateTime becomes NoDate, and NoDate becomes
    // an invalid QDateTime.
    return d.isValid() ? WallClock::seconds(d) : LinkRules::NoDate;
}

QDateTime toDate(qint64 s)
{
    return s == LinkRules::NoDate ? QDateTime() : WallClock::fromSeconds(s);
}

} // namespace

void ScheduleGraph::reserve(int tasks, int links)
{
    m_index.reserve(tasks);
    m_keys.reserve(tasks);
    m_start.reserve(tasks);
    m_finish.reserve(tasks);
    m_predLinks.reserve(tasks);
    m_succLinks.reserve(tasks);
    m_links.reserve(links);
}

// An unknown key gets the next slot with no dates and no links, so a link can name a task before
// its dates are set.
int ScheduleGraph::indexOf(qint64 key)
{
    auto it = m_index.constFind(key);
    if (it != m_index.constEnd())
        return *it;
    const int i = int(m_keys.size());
    m_index.insert(key, i);
    m_keys.push_back(key);
    m_start.push_back(LinkRules::NoDate);
    m_finish.push_back(LinkRules::NoDate);
    m_predLinks.push_back({});
    m_succLinks.push_back({});
    return i;
}

void ScheduleGraph::setTask(qint64 key, const QDateTime &start, const QDateTime &finish)
{
    const int i = indexOf(key);
    m_start[i] = toSeconds(start);
    m_finish[i] = toSeconds(finish);
}

void ScheduleGraph::setTaskSeconds(qint64 key, qint64 start, qint64 finish)
{
    const int i = indexOf(key);
    m_start[i] = start;
    m_finish[i] = finish;
}

std::pair<qint64, qint64> ScheduleGraph::seconds(qint64 key) const
{
    const int i = m_index.value(key, -1);
    // An unknown key gives NoDate for both dates, just as dates() gives an empty TaskDates.
    return i < 0 ? std::pair{LinkRules::NoDate, LinkRules::NoDate} : std::pair{m_start.at(i), m_finish.at(i)};
}

TaskDates ScheduleGraph::dates(qint64 key) const
{
    const int i = m_index.value(key, -1);
    return i < 0 ? TaskDates{} : TaskDates{toDate(m_start.at(i)), toDate(m_finish.at(i))};
}

void ScheduleGraph::addLink(const ScheduleLink &link)
{
    const int t = indexOf(link.task);
    const int p = indexOf(link.pred);
    const int l = int(m_links.size());
    // Link indices never shift: the new link takes the next index and is listed under both of its
    // ends.
    m_links.push_back({t, p, link.code, link.lagMinutes});
    m_predLinks[t].push_back(l);
    m_succLinks[p].push_back(l);
}

void ScheduleGraph::setPredecessors(qint64 task, const QVector<ScheduleLink> &links)
{
    const int t = indexOf(task);
    // Old links stay in m_links, marked removed, so indices held in other lists remain valid. They
    // leave only the two per-task lists, and m_removedLinks keeps linkCount correct.
    for (int l : std::as_const(m_predLinks[t])) {
        Link &old = m_links[l];
        old.removed = true;
        ++m_removedLinks;
        m_succLinks[old.pred].removeOne(l);
    }
    m_predLinks[t].clear();
    for (ScheduleLink link : links) {
        link.task = task;
        addLink(link);
    }
}

QVector<qint64> ScheduleGraph::successors(qint64 key) const
{
    QVector<qint64> out;
    const int i = m_index.value(key, -1);
    if (i < 0)
        return out;
    for (int l : m_succLinks.at(i)) {
        const qint64 task = m_keys.at(m_links.at(l).task);
        if (!out.contains(task))
            out.push_back(task);
    }
    return out;
}

// Whether `target` is reached from `from` along predecessor links.
bool ScheduleGraph::reaches(int from, int target) const
{
    QVector<char> seen(m_keys.size(), 0);
    QVector<int> stack{from};
    seen[from] = 1;
    while (!stack.isEmpty()) {
        const int n = stack.takeLast();
        for (int l : m_predLinks.at(n)) {
            const int p = m_links.at(l).pred;
            if (p == target)
                return true;
            if (!seen[p]) {
                seen[p] = 1;
                stack.push_back(p);
            }
        }
    }
    return false;
}

bool ScheduleGraph::wouldCycle(qint64 task, qint64 candidate) const
{
    if (task == candidate)
        return true;
    const int t = m_index.value(task, -1);
    const int c = m_index.value(candidate, -1);
    if (t < 0 || c < 0)
        return false;
    // A path of predecessor links from the candidate back to the task means the task already feeds
    // the candidate. Adding the candidate as its predecessor would then close a loop. Unknown keys
    // have no links, so they form no cycle.
    return reaches(c, t);
}

// A cycle among the marked nodes (those a topological pass could not
// order): walk predecessor links inside them until a node repeats.
std::optional<std::pair<qint64, qint64>> ScheduleGraph::cycleAmong(const QVector<char> &candidates) const
{
    QVector<char> state(m_keys.size(), 0); // 0 new, 1 on the current path, 2 done
    for (int start = 0; start < m_keys.size(); ++start) {
        if (!candidates[start] || state[start])
            continue;
        // Iterative depth-first walk: (node, next link position).
        QVector<std::pair<int, int>> path{{start, 0}};
        state[start] = 1;
        while (!path.isEmpty()) {
            auto &[node, pos] = path.last();
            const QVector<int> &preds = m_predLinks.at(node);
            if (pos >= preds.size()) {
                state[node] = 2;
                path.removeLast();
                continue;
            }
            const int p = m_links.at(preds.at(pos++)).pred;
            if (!candidates[p])
                continue;
            // A predecessor still on the current path closes a loop, so both `node` and `p` lie on
            // it.
            if (state[p] == 1)
                return std::make_pair(m_keys.at(node), m_keys.at(p));
            if (state[p] == 0) {
                state[p] = 1;
                path.push_back({p, 0});
            }
        }
    }
    return std::nullopt;
}

std::optional<std::pair<qint64, qint64>> ScheduleGraph::findCycle() const
{
    return cycleAmong(QVector<char>(m_keys.size(), 1));
}

ScheduleGraph::Result ScheduleGraph::propagate(const QVector<qint64> &changed)
{
    Result result;
    const int n = int(m_keys.size());
    // The tasks the change reaches: the changed ones and all that depend on them.
    QVector<char> reached(n, 0);
    std::deque<int> queue;
    if (changed.isEmpty()) {
        reached.fill(1);
        for (int i = 0; i < n; ++i)
            queue.push_back(i);
    } else {
        for (qint64 key : changed) {
            // Keys in `changed` that are not in the graph are skipped.
            const int i = m_index.value(key, -1);
            if (i >= 0 && !reached[i]) {
                reached[i] = 1;
                queue.push_back(i);
            }
        }
        // Breadth-first over successor links. `queue` is read by index and keeps every reached
        // slot, and its order later seeds the ordering.
        for (size_t q = 0; q < queue.size(); ++q) {
            for (int l : m_succLinks.at(queue[q])) {
                const int s = m_links.at(l).task;
                if (!reached[s]) {
                    reached[s] = 1;
                    queue.push_back(s);
                }
            }
        }
    }
    // Dependency order among them (links from outside are already settled).
    QVector<int> waiting(n, 0);
    for (int i = 0; i < n; ++i) {
        if (!reached[i])
            continue;
        // Only predecessors that are themselves reached are waited for; links from unreached tasks
        // count as settled. Two links from one predecessor count twice and are released twice
        // below.
        for (int l : m_predLinks.at(i))
            waiting[i] += reached[m_links.at(l).pred] ? 1 : 0;
    }
    QVector<int> order;
    order.reserve(int(queue.size()));
    for (int i : queue) {
        if (waiting[i] == 0)
            order.push_back(i);
    }
    // Kahn's ordering: `order` grows as tasks run out of reached predecessors, so reading it by
    // index visits each task after all of them.
    for (int k = 0; k < order.size(); ++k) {
        for (int l : m_succLinks.at(order.at(k))) {
            const int s = m_links.at(l).task;
            if (reached[s] && --waiting[s] == 0)
                order.push_back(s);
        }
    }
    // Tasks still waiting lie on a cycle or behind one. Each has a waiting predecessor among them,
    // so following predecessors inside this set must repeat a node, which cycleAmong finds. No
    // date has been changed yet.
    if (order.size() < int(queue.size())) {
        QVector<char> left(n, 0);
        for (int i : queue)
            left[i] = waiting[i] > 0;
        result.cycle = true;
        if (const auto c = cycleAmong(left))
            result.cycleTasks = *c;
        return result;
    }
    for (int i : std::as_const(order)) {
        if (m_predLinks.at(i).isEmpty())
            continue;
        // The rule of LinkRules::datesFromLinks, on seconds.
        const qint64 start = m_start.at(i);
        const qint64 finish = m_finish.at(i);
        // A task missing either date is not moved. A link whose predecessor lacks the date it
        // needs adds nothing.
        if (start == LinkRules::NoDate || finish == LinkRules::NoDate)
            continue;
        const qint64 length = finish - start;
        qint64 latest = LinkRules::NoDate;
        for (int l : m_predLinks.at(i)) {
            const Link &link = m_links.at(l);
            const qint64 s = LinkRules::impliedStartSeconds(link.code, link.lagMinutes, m_start.at(link.pred),
                                                            m_finish.at(link.pred), length);
            if (s != LinkRules::NoDate && (latest == LinkRules::NoDate || s > latest))
                latest = s;
        }
        // Example: a code 1 link with a 30-minute lag to a predecessor finishing at 100000 s moves
        // a task of 90000–93600 s to 101800–105400 s. A task already at its latest start is not
        // reported as moved.
        if (latest != LinkRules::NoDate && latest != start) {
            m_start[i] = latest;
            m_finish[i] = latest + length;
            result.moved.push_back(m_keys.at(i));
        }
    }
    return result;
}

} // namespace tess
