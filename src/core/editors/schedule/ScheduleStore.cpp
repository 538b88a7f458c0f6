#include "ScheduleStore.h"

#include "LagText.h"

#include "data/DataGateway.h"
#include "data/FieldHelpers.h"
#include "data/Recordset.h"

#include <QHash>
#include <QStringList>

namespace tess::ScheduleStore {

namespace {

constexpr int KeysPerRead = 500;

// The keys of `tasks` from `from` on, at most KeysPerRead, as an IN list.
QString keysFrom(const QVector<qint64> &tasks, int from)
{
    QStringList keys;
    for (int i = from; i < qMin(int(tasks.size()), from + KeysPerRead); ++i)
        keys << QString::number(tasks.at(i));
    return QLatin1Char('(') + keys.join(QLatin1Char(',')) + QLatin1Char(')');
}

} // namespace

DataStatus load(DataGateway &gateway, ScheduleGraph *graph)
{
    Recordset tasks;
    DataStatus st = gateway.openRecordset(tasks, QStringLiteral("select PKey,StartDate,DeliveryDate from Task"));
    if (!st)
        return st;
    Recordset links;
    st = gateway.openRecordset(links,
                               QStringLiteral("select TaskKey,PredTask,PredType,Lag from Predecessor order by PKey"));
    if (!st)
        return st;
    graph->reserve(tasks.recordCount(), links.recordCount());
    const int key = tasks.fieldIndex(QStringLiteral("PKey"));
    const int start = tasks.fieldIndex(QStringLiteral("StartDate"));
    const int finish = tasks.fieldIndex(QStringLiteral("DeliveryDate"));
    for (int r = 0; r < tasks.recordCount(); ++r)
        graph->setTask(tasks.valueAt(r, key).toLongLong(), tasks.valueAt(r, start).toDateTime(),
                       tasks.valueAt(r, finish).toDateTime());
    const int task = links.fieldIndex(QStringLiteral("TaskKey"));
    const int pred = links.fieldIndex(QStringLiteral("PredTask"));
    const int code = links.fieldIndex(QStringLiteral("PredType"));
    const int lag = links.fieldIndex(QStringLiteral("Lag"));
    for (int r = 0; r < links.recordCount(); ++r) {
        const qint64 t = wholeOrZero(links.valueAt(r, task));
        const qint64 p = wholeOrZero(links.valueAt(r, pred));
        if (t == 0 || p == 0 || !graph->hasTask(t) || !graph->hasTask(p))
            continue;
        graph->addLink({t, p, wholeOrZero(links.valueAt(r, code)), LagText::minutes(nullToEmpty(links.valueAt(r, lag)))});
    }
    return DataStatus::success();
}

DataStatus writeDates(DataGateway &gateway, const ScheduleGraph &graph, const QVector<qint64> &tasks)
{
    for (int from = 0; from < tasks.size(); from += KeysPerRead) {
        Recordset rs;
        DataStatus st = gateway.openRecordset(
            rs, QStringLiteral("select PKey,StartDate,DeliveryDate from Task where PKey in ") + keysFrom(tasks, from));
        if (!st)
            return st;
        for (rs.moveFirst(); !rs.isEof(); rs.moveNext()) {
            const TaskDates d = graph.dates(wholeOrZero(rs.value(QStringLiteral("PKey"))));
            rs.setValue(QStringLiteral("StartDate"), d.start);
            rs.setValue(QStringLiteral("DeliveryDate"), d.finish);
        }
        if (rs.hasPendingChanges()) {
            st = gateway.saveRecordset(rs);
            if (!st)
                return st;
        }
    }
    return DataStatus::success();
}

Followers follow(DataGateway &gateway, qint64 task, const TaskDates &dates, const QVector<ScheduleLink> &links)
{
    Followers out;
    if (task <= 0)
        return out; // a task not stored yet has nothing linked after it
    // Links stored meanwhile by other windows count too.
    out.status = load(gateway, &out.graph);
    if (!out.status)
        return out;
    out.graph.setTask(task, dates.start, dates.finish);
    out.graph.setPredecessors(task, links);
    for (const ScheduleLink &l : links) {
        if (out.graph.wouldCycle(task, l.pred)) {
            out.cycle = true;
            return out;
        }
    }
    const ScheduleGraph::Result r = out.graph.propagate(out.graph.successors(task));
    if (r.cycle) {
        out.status = DataStatus::failure(0, cycleMessage(gateway, r.cycleTasks));
        return out;
    }
    out.moved = r.moved;
    return out;
}

DataStatus projectSpans(DataGateway &gateway, const ScheduleGraph &graph, const QVector<qint64> &tasks,
                        QVector<ProjectSpan> *spans)
{
    for (int from = 0; from < tasks.size(); from += KeysPerRead) {
        Recordset rs;
        const DataStatus st =
            gateway.openRecordset(rs, QStringLiteral("select PKey,Project from Task where PKey in ") + keysFrom(tasks, from));
        if (!st)
            return st;
        for (rs.moveFirst(); !rs.isEof(); rs.moveNext()) {
            const TaskDates d = graph.dates(wholeOrZero(rs.value(QStringLiteral("PKey"))));
            spans->push_back({wholeOrZero(rs.value(QStringLiteral("Project"))), d.start, d.finish});
        }
    }
    return DataStatus::success();
}

QString cycleMessage(DataGateway &gateway, const std::pair<qint64, qint64> &tasks)
{
    const auto name = [&](qint64 key) {
        Recordset rs;
        QString text = QStringLiteral("task %1").arg(key);
        if (gateway.openRecordset(rs, QStringLiteral("select TskName from Task where PKey=") + QString::number(key))
            && rs.recordCount() > 0) {
            rs.moveFirst();
            text = QStringLiteral("\"%1\" (task %2)").arg(nullToEmpty(rs.value(QStringLiteral("TskName")))).arg(key);
        }
        return text;
    };
    return QStringLiteral("The task links form a cycle through %1 and %2. No dates were changed.")
        .arg(name(tasks.first), name(tasks.second));
}

Outcome propagate(DataGateway &gateway, const QVector<qint64> &changed)
{
    Outcome out;
    DataGateway::Transaction unit(gateway);
    out.status = unit.status();
    if (!out.status)
        return out;
    ScheduleGraph graph;
    out.status = load(gateway, &graph);
    if (!out.status)
        return out;
    const ScheduleGraph::Result r = graph.propagate(changed);
    if (r.cycle) {
        out.cycle = true;
        out.cycleTasks = r.cycleTasks;
        unit.rollback();
        out.status = DataStatus::failure(0, cycleMessage(gateway, r.cycleTasks));
        return out;
    }
    out.status = writeDates(gateway, graph, r.moved);
    if (out.status)
        out.status = unit.commit();
    if (out.status)
        out.moved = int(r.moved.size());
    return out;
}

} // namespace tess::ScheduleStore
