// bench_schedule [DIR]: times the propagation of a date change, the cycle
// test and the editor's date rule on generated schedules, in memory and
// through the data gateway on SQLite (one transaction). The SQLite files are
// left in DIR (default: a temporary folder) for `tessarine-admin reschedule`.

#include "core/data/DataGateway.h"
#include "core/editors/schedule/LagText.h"
#include "core/editors/schedule/LinkRules.h"
#include "core/editors/schedule/ScheduleGraph.h"
#include "core/editors/schedule/ScheduleStore.h"
#include "core/schema/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

using namespace tess;

namespace {

// One benchmark case. links and lags are parallel: lags[i] is the text written to the database,
// and links[i] holds it converted to minutes. head and tail are the task pair for the cycle test,
// and head 0 makes propagation start from every task.
struct Schedule {
    QString name;
    int tasks = 0;
    QVector<ScheduleLink> links;
    QVector<QString> lags;
    qint64 head = 1;
    qint64 tail = 1;
};

// Every task starts at Start and ends one day later, both in the graph and in the database rows.
const QDateTime Start(QDate(2024, 1, 1), QTime(8, 0));

// Pushing to both vectors together keeps links and lags the same length with matching indexes.
void link(Schedule &s, qint64 task, qint64 pred, int code, const QString &lag)
{
    s.links.push_back({task, pred, code, LagText::minutes(lag)});
    s.lags.push_back(lag);
}

// Each task k from 2 on has k-1 as predecessor with code 1 and lag "1d", which gives 9,999 links.
Schedule chain()
{
    Schedule s{QStringLiteral("chain of 10,000 finish-start, lag 1d"), 10000};
    for (int k = 2; k <= s.tasks; ++k)
        link(s, k, k - 1, 1, QStringLiteral("1d"));
    s.tail = s.tasks;
    return s;
}

// The random generator's seed is fixed, so the graph is the same on each run.
Schedule randomDag()
{
    Schedule s{QStringLiteral("random DAG, 10,000 tasks, 30,000 links"), 10000};
    QRandomGenerator rng(42);
    const QStringList lags{"0d", "1d", "-2h", "30m", "3", "4h", "-1d"};
    while (s.links.size() < 30000) {
        const int a = 1 + int(rng.bounded(s.tasks));
        const int b = 1 + int(rng.bounded(s.tasks));
        if (a == b)
            continue;
        // The larger key is always the task and the smaller one the predecessor, so every link
        // points upward and no cycle can form. Equal pairs are skipped, and a repeated pair may be
        // added twice.
        link(s, qMax(a, b), qMin(a, b), 1 + int(rng.bounded(4)), lags.at(int(rng.bounded(lags.size()))));
    }
    s.head = 0; // every task: the whole database after an import
    s.tail = s.tasks;
    return s;
}

// Keys come out in blocks of three per diamond: diamond 0 has top 1, l 2, r 3 and b 4; diamond 1
// has top 4, l 5, r 6 and b 7. The last bottom, 15001, becomes the tail.
Schedule ladder()
{
    // Diamond i: top t, two sides l and r, bottom b; the bottom is the next top.
    Schedule s{QStringLiteral("ladder of 5,000 diamonds"), 1 + 5000 * 3};
    qint64 top = 1;
    qint64 next = 2;
    for (int i = 0; i < 5000; ++i) {
        const qint64 l = next++, r = next++, b = next++;
        link(s, l, top, 1, QStringLiteral("0d"));
        link(s, r, top, 2, QStringLiteral("2h"));
        link(s, b, l, 1, QStringLiteral("0d"));
        link(s, b, r, 3, QStringLiteral("1d"));
        top = b;
    }
    s.tail = top;
    return s;
}

// Tasks 2..1001 are all predecessors of task 1. The code 1 + k%4 runs from 1 to 4 and the lag is
// k%24 hours; for example, k = 25 gives code 2 with "1h".
Schedule star()
{
    Schedule s{QStringLiteral("one task with 1,000 links"), 1001};
    for (int k = 2; k <= s.tasks; ++k)
        link(s, 1, k, 1 + (k % 4), QStringLiteral("%1h").arg(k % 24));
    s.head = 2;
    s.tail = 1;
    return s;
}

// All tasks are set before any link is added, with space reserved for both up front.
ScheduleGraph graphOf(const Schedule &s)
{
    ScheduleGraph g;
    g.reserve(s.tasks, int(s.links.size()));
    for (int k = 1; k <= s.tasks; ++k)
        g.setTask(k, Start, Start.addDays(1));
    for (const ScheduleLink &l : s.links)
        g.addLink(l);
    return g;
}

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Creates the schema file, then fills Task and Predecessor in one transaction on a temporary
// connection. It returns the file path, or an empty string when the schema cannot be created. Open
// and insert results are not checked.
QString writeDatabase(const Schedule &s, const QString &dir, int index)
{
    const QString path = QDir(dir).filePath(QStringLiteral("schedule%1.db").arg(index));
    QFile::remove(path);
    if (!Schema::createSqliteFile(path))
        return {};
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-fill"));
        db.setDatabaseName(path);
        db.open();
        db.transaction();
        QSqlQuery t(db);
        t.prepare(QStringLiteral("insert into Task (PKey, TskName, StartDate, DeliveryDate) values (?, ?, ?, ?)"));
        for (int k = 1; k <= s.tasks; ++k) {
            t.addBindValue(k);
            t.addBindValue(QStringLiteral("Task %1").arg(k));
            t.addBindValue(Schema::sqliteDateTime(Start));
            t.addBindValue(Schema::sqliteDateTime(Start.addDays(1)));
            t.exec();
        }
        QSqlQuery p(db);
        p.prepare(QStringLiteral("insert into Predecessor (TaskKey, PredTask, PredType, Lag) values (?, ?, ?, ?)"));
        for (int i = 0; i < s.links.size(); ++i) {
            p.addBindValue(s.links[i].task);
            p.addBindValue(s.links[i].pred);
            p.addBindValue(s.links[i].code);
            // The Lag column takes the original text, while the graph used the minutes from
            // LagText::minutes.
            p.addBindValue(s.lags[i]);
            p.exec();
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-fill"));
    return path;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    // Without an argument, QTemporaryDir removes its folder when main returns, so the files remain
    // only in a directory given on the command line.
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tmp.path();
    QDir().mkpath(dir);
    // The schema hooks are set before any DataGateway in this program is used.
    DataGateway::setDefaultSchemaHooks(Schema::columnType, Schema::canonicalColumnName);
    QTextStream out(stdout);
    out << "schedule | tasks | links | moved | propagate in memory ms | cycle head<->tail ms | "
           "with SQLite (one transaction) ms\n";
    const QVector<Schedule> schedules{chain(), randomDag(), ladder(), star()};
    for (int i = 0; i < schedules.size(); ++i) {
        const Schedule &s = schedules.at(i);
        ScheduleGraph g = graphOf(s);
        QElapsedTimer t;
        t.start();
        // An empty list propagates from every task, which is what the random DAG's head 0 selects.
        const QVector<qint64> from = s.head ? QVector<qint64>{s.head} : QVector<qint64>{};
        const ScheduleGraph::Result r = g.propagate(from);
        const double inMemory = ms(t);
        t.restart();
        // The cycle test needs a real task, so a head of 0 is replaced by task 1.
        const qint64 head = s.head ? s.head : 1;
        const bool a = g.wouldCycle(head, s.tail);
        // Both directions are tested, and they print side by side as two digits, a then b.
        const bool b = g.wouldCycle(s.tail, head);
        const double cycle = ms(t);

        // The database is written after the in-memory timing, so file writing does not count
        // toward it.
        const QString path = writeDatabase(s, dir, i + 1);
        // An unsettled copy for `tessarine-admin reschedule --sqlite`.
        QFile::copy(path, QString(path).replace(QStringLiteral(".db"), QStringLiteral("-fresh.db")));
        DataGateway gw;
        gw.setConnection({QStringLiteral("1"), path, {}, {}, {}});
        t.restart();
        // Only ScheduleStore::propagate is timed, starting from the same tasks as the in-memory
        // run.
        const ScheduleStore::Outcome o = ScheduleStore::propagate(gw, from);
        const double withDb = ms(t);
        out << s.name << " | " << s.tasks << " | " << s.links.size() << " | " << r.moved.size() << " | "
            << QString::number(inMemory, 'f', 1) << " | " << QString::number(cycle, 'f', 2) << " (" << a << b
            << ") | " << QString::number(withDb, 'f', 0) << (o.status ? "" : " FAILED: " + o.status.text())
            << " (moved " << o.moved << ")\n";
        out.flush();
    }
    // The editor's rule on the task with 1,000 links.
    const Schedule s = star();
    QVector<LinkInput> inputs;
    for (const ScheduleLink &l : s.links)
        inputs.push_back({l.code, l.lagMinutes, Start.addDays(l.pred % 30), Start.addDays(l.pred % 30 + 2)});
    QElapsedTimer t;
    t.start();
    const TaskDates d = LinkRules::datesFromLinks({Start, Start.addDays(2)}, inputs);
    out << "editor's rule, 1,000 links: " << QString::number(ms(t), 'f', 2) << " ms (start "
        << d.start.toString(Qt::ISODate) << ")\n";
    out << "files: " << dir << "\n";
    return 0;
}
