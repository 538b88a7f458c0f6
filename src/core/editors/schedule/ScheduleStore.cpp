#include "ScheduleStore.h"

#include "LagText.h"

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/data/LoadedValues.h"
#include "core/data/SqlDialect.h"
#include "core/data/WallClock.h"
#include "core/data/Recordset.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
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
    // Links come in the order they were stored: a cycle is named the same
    // way on every run. Most schedules use a handful of lag texts.
    QHash<QString, qint64> lagMinutes;
    return gateway.readRows(QStringLiteral("select TaskKey,PredTask,PredType,Lag from Predecessor order by PKey"),
                            [&](const StreamRow &row) {
                                const qint64 t = wholeOrZero(row.value(0));
                                const qint64 p = wholeOrZero(row.value(1));
                                if (t == 0 || p == 0 || !graph->hasTask(t) || !graph->hasTask(p))
                                    return true;
                                const QString lag = nullToEmpty(row.value(3));
                                auto known = lagMinutes.constFind(lag);
                                if (known == lagMinutes.constEnd())
                                    known = lagMinutes.insert(lag, LagText::minutes(lag));
                                graph->addLink({t, p, wholeOrZero(row.value(2)), *known});
                                return true;
                            });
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

// Every moved task at once, as one JSON value: per task [key, new start,
// new finish, start read, finish read, whether both were read in the
// program's own form]. One value for the whole schedule rather than a
// bound value per date: binding, not writing, is what costs.
QString movesAsJson(const ScheduleGraph &graph, const QVector<qint64> &tasks)
{
    QString json;
    json.reserve(tasks.size() * 112 + 2);
    const auto quoted = [&json](const QString &plain) { // the own form needs no escaping
        json += QLatin1Char('"');
        json += plain;
        json += QLatin1Char('"');
    };
    const auto date = [&](qint64 seconds) {
        if (seconds == LinkRules::NoDate)
            json += QLatin1String("null");
        else
            quoted(WallClock::text(seconds));
    };
    const auto asRead = [&](const QVariant &stored, bool own) {
        if (stored.isNull()) {
            json += QLatin1String("null");
        } else if (own) {
            quoted(*static_cast<const QString *>(stored.constData()));
        } else {
            const QJsonValue v = stored.typeId() == QMetaType::QDateTime
                ? QJsonValue(SqlDialect::toDateText(stored.toDateTime()))
                : QJsonValue::fromVariant(stored);
            const QByteArray one = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
            json += QString::fromUtf8(one.mid(1, one.size() - 2));
        }
    };
    json += QLatin1Char('[');
    for (qint64 key : tasks) {
        const auto [start, finish] = graph.seconds(key);
        const ScheduleGraph::Stored was = graph.stored(key);
        const bool ownStart = ownForm(was.start);
        const bool ownFinish = ownForm(was.finish);
        if (json.size() > 1)
            json += QLatin1Char(',');
        json += QLatin1Char('[');
        json += QString::number(key);
        json += QLatin1Char(',');
        date(start);
        json += QLatin1Char(',');
        date(finish);
        json += QLatin1Char(',');
        asRead(was.start, ownStart);
        json += QLatin1Char(',');
        asRead(was.finish, ownFinish);
        json += ownStart && ownFinish ? QLatin1String(",1]") : QLatin1String(",0]");
    }
    json += QLatin1Char(']');
    return json;
}

// The one UPDATE that moves every task of movesAsJson, each only while it
// still holds the dates it was read with (another workstation may have
// moved it meanwhile): SQLite compares stored text with stored text where
// the row held the program's own form, otherwise (and on PostgreSQL) the
// moments to the second.
QString moveStatement(bool postgres)
{
    if (postgres)
        return QStringLiteral(
            "update Task set StartDate=v.s, DeliveryDate=v.f "
            "from (select cast(r->>0 as bigint) as k, cast(r->>1 as timestamp) as s, cast(r->>2 as timestamp) as f, "
            "cast(r->>3 as timestamp) as ws, cast(r->>4 as timestamp) as wf from json_array_elements(cast(? as json)) "
            "as r) as v "
            "where Task.PKey=v.k and date_trunc('second', Task.StartDate) is not distinct from v.ws and "
            "date_trunc('second', Task.DeliveryDate) is not distinct from v.wf");
    return QStringLiteral(
        "update Task set StartDate=json_extract(v.value,'$[1]'), DeliveryDate=json_extract(v.value,'$[2]') "
        "from json_each(?) as v where Task.PKey=json_extract(v.value,'$[0]') and "
        "case when json_extract(v.value,'$[5]') "
        "then Task.StartDate is json_extract(v.value,'$[3]') and Task.DeliveryDate is json_extract(v.value,'$[4]') "
        "else datetime(Task.StartDate) is datetime(json_extract(v.value,'$[3]')) and "
        "datetime(Task.DeliveryDate) is datetime(json_extract(v.value,'$[4]')) end");
}

} // namespace

DataStatus writeDates(DataGateway &gateway, const ScheduleGraph &graph, const QVector<qint64> &tasks)
{
    if (gateway.webMode())
        return writeDatesAsRows(gateway, graph, tasks);
    if (tasks.isEmpty())
        return DataStatus::success();
    const bool postgres = gateway.dialect().engine() == SqlDialect::Engine::PostgreSQL;
    DataGateway::Transaction unit(gateway); // joins the caller's
    DataStatus st = unit.status();
    int moved = 0;
    if (st)
        st = gateway.execute(moveStatement(postgres), {movesAsJson(graph, tasks)}, &moved);
    if (st && moved < tasks.size())
        st = updateConflict();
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
            gateway.openRecordset(rs, QStringLiteral("select PKey,Project,TskName from Task where PKey in ")
                                          + keysFrom(tasks, from));
        if (!st)
            return st;
        for (rs.moveFirst(); !rs.isEof(); rs.moveNext()) {
            const TaskDates d = graph.dates(wholeOrZero(rs.value(QStringLiteral("PKey"))));
            spans->push_back({wholeOrZero(rs.value(QStringLiteral("Project"))), d.start, d.finish,
                              nullToEmpty(rs.value(QStringLiteral("TskName")))});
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
