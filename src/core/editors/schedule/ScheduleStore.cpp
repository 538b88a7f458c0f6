#include "ScheduleStore.h"

#include "LagText.h"

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/data/LoadedValues.h"
#include "core/data/SqlDialect.h"
#include "core/data/WallClock.h"
#include "core/data/Recordset.h"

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
    // Dates come as stored (SQLite: text), kept beside the graph so that
    // writing back compares like with like; the stored form is read
    // straight into seconds.
    const auto secondsOf = [](const QVariant &stored) {
        qint64 s = LinkRules::NoDate;
        if (stored.isNull())
            return s;
        if (stored.typeId() == QMetaType::QString
            && WallClock::secondsOfText(*static_cast<const QString *>(stored.constData()), &s))
            return s;
        QDateTime date = stored.typeId() == QMetaType::QString
            ? SqlDialect::parseIsoDateTime(*static_cast<const QString *>(stored.constData()))
            : stored.toDateTime();
        if (!date.isValid() && stored.typeId() == QMetaType::QString) {
            QVariant v = stored;
            convertLoadedValue(v, ValueConversion::Date);
            date = v.toDateTime();
        }
        return date.isValid() ? WallClock::seconds(date) : LinkRules::NoDate;
    };
    DataStatus st = gateway.readRows(
        QStringLiteral("select PKey,StartDate,DeliveryDate from Task"),
        [&](const StreamRow &row) {
            const qint64 key = row.value(0).toLongLong();
            graph->setTaskSeconds(key, secondsOf(row.value(1)), secondsOf(row.value(2)));
            graph->setStored(key, {row.value(1), row.value(2)});
            return true;
        },
        RowValues::DatesAsText);
    if (!st)
        return st;
    Recordset links;
    st = gateway.openRecordset(links,
                               QStringLiteral("select TaskKey,PredTask,PredType,Lag from Predecessor order by PKey"));
    if (!st)
        return st;
    graph->reserve(graph->taskCount(), links.recordCount());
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

namespace {

// The web database takes changes only as saved rows.
DataStatus writeDatesAsRows(DataGateway &gateway, const ScheduleGraph &graph, const QVector<qint64> &tasks)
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

// A date as SQLite stores it in the program's own form "yyyy-MM-dd
// HH:mm:ss" (or null): then stored text compares with stored text.
bool ownForm(const QVariant &stored)
{
    qint64 seconds;
    return stored.isNull()
        || (stored.typeId() == QMetaType::QString
            && WallClock::secondsOfText(*static_cast<const QString *>(stored.constData()), &seconds));
}

QVariant dateText(qint64 seconds)
{
    return seconds == LinkRules::NoDate ? QVariant() : QVariant(WallClock::text(seconds));
}

} // namespace

DataStatus writeDates(DataGateway &gateway, const ScheduleGraph &graph, const QVector<qint64> &tasks)
{
    if (gateway.webMode())
        return writeDatesAsRows(gateway, graph, tasks);
    // One prepared UPDATE a row shape; the row must still hold the dates it
    // was read with (another workstation may have moved it meanwhile).
    const bool postgres = gateway.dialect().engine() == SqlDialect::Engine::PostgreSQL;
    const QString set = QStringLiteral("update Task set StartDate=?, DeliveryDate=? where PKey=? and ");
    const QString asText = set + QStringLiteral("StartDate is ? and DeliveryDate is ?");
    const QString asDates = postgres
        ? set + QStringLiteral("date_trunc('second', StartDate) is not distinct from ? and "
                               "date_trunc('second', DeliveryDate) is not distinct from ?")
        : set + QStringLiteral("datetime(StartDate) is datetime(?) and datetime(DeliveryDate) is datetime(?)");
    DataGateway::Transaction unit(gateway); // joins the caller's
    DataStatus st = unit.status();
    for (int i = 0; st && i < tasks.size(); ++i) {
        const qint64 key = tasks.at(i);
        const auto [start, finish] = graph.seconds(key);
        const ScheduleGraph::Stored was = graph.stored(key);
        const bool sameForm = !postgres && ownForm(was.start) && ownForm(was.finish);
        int rows = 0;
        st = gateway.execute(sameForm ? asText : asDates, {dateText(start), dateText(finish), key, was.start, was.finish},
                             &rows);
        if (st && rows == 0)
            st = DataStatus::failure(DataErrorCode::UpdateConflict,
                                     QStringLiteral("Row cannot be located for updating. Some values may have been "
                                                    "changed since it was last read."));
    }
    if (st)
        st = unit.commit();
    return st;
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
