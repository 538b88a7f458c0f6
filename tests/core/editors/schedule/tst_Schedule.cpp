// Task links: lags, what each link type does to a task's dates, the cycle
// test, the one-pass propagation of a change along chains, and the parent
// projects' date check.

#include "core/editors/schedule/LagText.h"
#include "core/editors/schedule/LinkRules.h"
#include "core/editors/schedule/ParentProjectDates.h"
#include "core/editors/schedule/ScheduleGraph.h"
#include "core/editors/schedule/ScheduleStore.h"
#include "core/data/WallClock.h"
#include "core/live/ChangeAuthor.h"

#include "EngineDatabases.h"

#include <QSet>
#include <QSqlQuery>
#include <QTest>

using namespace tess;

namespace {

// Builds a local date and time in 2024. Every case uses this helper, so all worked dates in this
// file fall in that year.
QDateTime at(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2024, month, day), QTime(hour, minute));
}

// Builds a graph link in which task follows pred by link type code. The lag is parsed from the
// same text form the database stores, so "1d" gives 1440 minutes and "0d" gives 0.
ScheduleLink link(qint64 task, qint64 pred, int code, const QString &lag)
{
    return {task, pred, code, LagText::minutes(lag)};
}

} // namespace

// Runs every case against one database engine; main builds one object for each engine. Each case
// starts from empty Predecessor, Task and Project tables.
class TestSchedule : public QObject
{
    Q_OBJECT

public:
    // The engine name is only stored here; initTestCase turns it into a gateway.
    explicit TestSchedule(QString engine) : m_engine(std::move(engine)) {}

private:
    QString m_engine;

    EngineDatabases m_db;
    // Stays null when the engine has no reachable server, and initTestCase then skips every case.
    std::unique_ptr<DataGateway> m_gw;

    // Runs a statement through the gateway and fails the current case with the engine's own error
    // text if one comes back.
    void exec(const QString &sql)
    {
        const QString error = EngineDatabases::execError(*m_gw, sql);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    // Reads one value from a query. Dates are turned into fixed text so the same expected string
    // works on both engines; other types pass through unchanged.
    QVariant scalar(const QString &sql)
    {
        const QVariant v = EngineDatabases::scalar(*m_gw, sql);
        // Dates as SQLite keeps them, whatever the engine.
        if (v.metaType().id() == QMetaType::QDateTime)
            return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return v;
    }
    // Splices the values straight into the SQL text, so a name or date must not contain a single
    // quote. Dates are stored exactly as given, which lets cases store other forms, such as
    // "2024-06-01T08:00:00" or a bare date.
    void addTask(int key, const QString &name, const QString &start, const QString &finish)
    {
        exec(QStringLiteral("insert into Task (PKey, TskName, StartDate, DeliveryDate) values (%1, '%2', '%3', '%4')")
                 .arg(key)
                 .arg(name, start, finish));
    }
    // The lag is stored as text in the notation LagText parses, for example "1d" or a bare "5".
    void addLink(int task, int pred, int code, const QString &lag)
    {
        exec(QStringLiteral("insert into Predecessor (TaskKey, PredTask, PredType, Lag) values (%1, %2, %3, '%4')")
                 .arg(task)
                 .arg(pred)
                 .arg(code)
                 .arg(lag));
    }

private slots:
    void initTestCase()
    {
        // An empty result from create means the test database was made.
        QVERIFY(m_db.create(QStringLiteral("schedule")).isEmpty());
        m_gw = m_db.gatewayFor(m_engine);
        // A null gateway means this engine's server is not available, so the whole run for it is
        // skipped rather than failed.
        if (!m_gw)
            QSKIP("no test PostgreSQL server");
    }
    void cleanupTestCase()
    {
        // The gateway is released before the database is dropped, so nothing still holds the
        // database through it.
        m_gw.reset();
        m_db.drop();
    }
    void init()
    {
        // Links are cleared before the tasks they name, and projects last, so each case sees no
        // rows left by an earlier one.
        exec("delete from Predecessor");
        exec("delete from Task");
        exec("delete from Project");
    }

    // Lag rules: a whole number with d, h or m in either case, and a bare number counts as days.
    // The empty text is 0, and surrounding spaces are ignored. Fractions and other letters are
    // rejected and give 0. For example, " 3d " is 3 × 1440 = 4320 minutes.
    void lag_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("minutes");
        QTest::newRow("no lag") << "0d" << true << qint64(0);
        QTest::newRow("empty") << "" << true << qint64(0);
        QTest::newRow("-2h") << "-2h" << true << qint64(-120);
        QTest::newRow("30M") << "30M" << true << qint64(30);
        QTest::newRow("no letter is days") << "5" << true << qint64(5 * 1440);
        QTest::newRow("3d") << " 3d " << true << qint64(3 * 1440);
        QTest::newRow("abc") << "abc" << false << qint64(0);
        QTest::newRow("fraction") << "1.5d" << false << qint64(0);
        QTest::newRow("other letter") << "2w" << false << qint64(0);
    }
    void lag()
    {
        QFETCH(QString, text);
        bool ok = false;
        // The ok flag, the returned minutes and isValid must all agree for the same text.
        QTEST(LagText::minutes(text, &ok), "minutes");
        QTEST(ok, "valid");
        QTEST(LagText::isValid(text), "valid");
    }

    // Stepping keeps the text's own unit and writes it in lower case, so "30M" + 1 gives "31m".
    // Text with no unit, including the empty text, steps in days, and a step may go below zero.
    void lagSpinner_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("delta");
        QTest::addColumn<QString>("result");
        QTest::newRow("up") << "0d" << 1 << "1d";
        QTest::newRow("down below zero") << "0h" << -1 << "-1h";
        QTest::newRow("upper case unit") << "30M" << 1 << "31m";
        QTest::newRow("empty") << "" << 1 << "1d";
        QTest::newRow("no letter") << "5" << -1 << "4d";
    }
    void lagSpinner()
    {
        QFETCH(QString, text);
        QFETCH(int, delta);
        QTEST(LagText::step(text, delta), "result");
    }

    // The three examples of a two-day task A (1 June 08:00 - 3 June 08:00).
    void linkRules_data()
    {
        // Each LinkInput is {link type, lag in minutes, predecessor B's start, B's finish}. The
        // task's own dates are passed separately in linkRules.
        QTest::addColumn<QVector<LinkInput>>("links");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("finish");
        const QDateTime bStart = at(6, 8, 9);
        const QDateTime bFinish = at(6, 10, 17);
        // Type 1, finish-start: A starts at B's finish, 10 June 17:00, plus 1 day, so 11 June
        // 17:00. A keeps its two-day length and finishes 13 June 17:00.
        QTest::newRow("finish-start, 1d") << QVector<LinkInput>{{1, 1440, bStart, bFinish}} << at(6, 11, 17)
                                          << at(6, 13, 17);
        // Type 3, finish-finish: A's finish is B's finish plus 1 day, 11 June 17:00. The start is
        // pulled back two days to 9 June 17:00.
        QTest::newRow("finish-finish, 1d") << QVector<LinkInput>{{3, 1440, bStart, bFinish}} << at(6, 9, 17)
                                           << at(6, 11, 17);
        // Type 2 alone would give A 5–7 June, taking its start from B's start. Type 4 sets A's
        // finish from B's start, giving 18–20 June. When several links apply, the later result is
        // kept.
        QTest::newRow("finish wins") << QVector<LinkInput>{{2, 0, at(6, 5, 8), bFinish}, {4, 0, at(6, 20, 8), bFinish}}
                                     << at(6, 18, 8) << at(6, 20, 8);
        // A negative lag may move A earlier than its own 1 June start: 20 May 08:00 minus 2 hours
        // is 06:00. The length is kept, so A finishes 22 May 06:00.
        QTest::newRow("pulled earlier") << QVector<LinkInput>{{2, -120, at(5, 20, 8), bFinish}} << at(5, 20, 6)
                                        << at(5, 22, 6);
        // A link type the rules do not know leaves A's own dates unchanged.
        QTest::newRow("unknown code") << QVector<LinkInput>{{7, 0, bStart, bFinish}} << at(6, 1, 8) << at(6, 3, 8);
    }
    void linkRules()
    {
        QFETCH(QVector<LinkInput>, links);
        const TaskDates moved = LinkRules::datesFromLinks({at(6, 1, 8), at(6, 3, 8)}, links);
        QTEST(moved.start, "start");
        QTEST(moved.finish, "finish");
    }

    // Sums are taken on wall-clock fields, not on real elapsed time, so a local clock change in
    // between does not shift the result.
    void wallClockIgnoresDaylightSaving()
    {
        // Across the last Sunday of March a day is still 24 hours.
        QCOMPARE(WallClock::addSeconds(at(3, 30, 12), 86400), at(3, 31, 12));
        // In zones whose clocks jump forward that night, 02:30 does not exist locally, yet adding
        // one hour to 01:30 still gives it.
        QCOMPARE(WallClock::addSeconds(at(3, 31, 1, 30), 3600), at(3, 31, 2, 30));
    }

    // Long schedules are read and written as stored text without date
    // objects: only the stored form is taken, and it comes back the same.
    void wallClockStoredText_data()
    {
        // Only the exact form "yyyy-MM-dd HH:mm:ss" naming a real calendar moment is taken. 2023
        // has no 29 February, and hour 24 is refused.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("taken");
        QTest::newRow("stored form") << "2024-06-01 08:05:09" << true;
        QTest::newRow("leap day") << "2024-02-29 23:59:59" << true;
        QTest::newRow("early year") << "0999-01-01 00:00:00" << true;
        QTest::newRow("no such day") << "2023-02-29 00:00:00" << false;
        QTest::newRow("hour 24") << "2024-06-01 24:00:00" << false;
        QTest::newRow("ISO with T") << "2024-06-01T08:00:00" << false;
        QTest::newRow("date only") << "2024-06-01" << false;
        QTest::newRow("letters") << "2024-0a-01 08:00:00" << false;
    }
    void wallClockStoredText()
    {
        QFETCH(QString, text);
        QFETCH(bool, taken);
        qint64 seconds = 0;
        QCOMPARE(WallClock::secondsOfText(text, &seconds), taken);
        if (!taken)
            return;
        // Converting back must give the very same text, including the zero-padded year 0999.
        QCOMPARE(WallClock::text(seconds), text);
        // The seconds from text must match the seconds computed from a QDateTime parsed from the
        // same text, so both paths share one scale.
        QCOMPARE(seconds, WallClock::seconds(QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
    }

    void cycleTest()
    {
        ScheduleGraph g;
        for (int k = 1; k <= 6; ++k)
            g.setTask(k, at(6, 1, 8), at(6, 2, 8));
        g.addLink(link(2, 1, 1, "0d")); // 2 after 1
        g.addLink(link(3, 2, 1, "0d")); // 3 after 2
        g.addLink(link(5, 6, 1, "0d"));
        g.addLink(link(6, 5, 1, "0d")); // a stored cycle elsewhere
        // wouldCycle(task, pred) asks whether making task follow pred would close a loop. Making 1
        // follow 3 closes 1→2→3→1.
        QVERIFY(g.wouldCycle(1, 1));    // the task itself
        QVERIFY(g.wouldCycle(1, 2));    // direct
        QVERIFY(g.wouldCycle(1, 3));    // indirect
        QVERIFY(!g.wouldCycle(3, 1));
        // The search from 5 must end even though it meets the stored 5↔6 loop, which does not lead
        // back to 4.
        QVERIFY(!g.wouldCycle(4, 5));   // ends although 5 and 6 loop
        QVERIFY(g.findCycle().has_value());
        // The editor's grid stands for the task's stored links.
        g.setPredecessors(6, {});
        QVERIFY(!g.findCycle().has_value());
        // Making 1 follow 3 closes 1→2→3→1, so a cycle is found again.
        g.setPredecessors(1, {link(1, 3, 1, "0d")});
        QVERIFY(g.findCycle().has_value());
    }

    // A change travels the whole chain in one pass, each task reading the
    // dates its predecessor was just given.
    void propagateChain()
    {
        ScheduleGraph g;
        g.setTask(1, at(6, 10, 8), at(6, 11, 8));
        for (int k = 2; k <= 5; ++k) {
            g.setTask(k, at(6, 1, 8), at(6, 2, 8));
            // Task k follows k−1 finish-start with a 1-day lag. Task 1 finishes 11 June 08:00, so
            // task 2 runs 12–13 June, task 3 starts 14, task 4 starts 16 and task 5 starts 18.
            g.addLink(link(k, k - 1, 1, "1d"));
        }
        g.setTask(9, at(6, 1, 8), at(6, 2, 8)); // not linked: stays
        // Only task 1 is the seed. The four tasks after it move in this one call, while task 1
        // itself and the unlinked task 9 do not.
        const ScheduleGraph::Result r = g.propagate({1});
        QVERIFY(!r.cycle);
        QCOMPARE(r.moved.size(), 4);
        QCOMPARE(g.dates(5).start, at(6, 18, 8));
        QCOMPARE(g.dates(9).start, at(6, 1, 8));
        // Nothing left to move.
        QVERIFY(g.propagate({}).moved.isEmpty());
    }

    void propagateLatestLinkWins()
    {
        ScheduleGraph g;
        g.setTask(1, at(6, 1, 8), at(6, 5, 8));
        g.setTask(2, at(6, 1, 8), at(6, 3, 8));
        g.setTask(3, at(6, 1, 8), at(6, 2, 8));
        g.addLink(link(3, 1, 1, "0d")); // 5 June
        g.addLink(link(3, 2, 1, "0d")); // 3 June
        // Only task 2 is the seed, yet task 3 takes its start from task 1's later finish. A
        // reached task reads all of its predecessors, not just the one that changed.
        g.propagate({2});
        QCOMPARE(g.dates(3).start, at(6, 5, 8));
    }

    void propagateStopsAtCycle()
    {
        ScheduleGraph g;
        for (int k = 1; k <= 3; ++k)
            g.setTask(k, at(6, k, 8), at(6, k + 1, 8));
        g.addLink(link(2, 1, 1, "0d"));
        g.addLink(link(3, 2, 1, "0d"));
        g.addLink(link(2, 3, 1, "0d"));
        // Tasks 2 and 3 follow each other, so the run reports the loop and moves nothing.
        // cycleTasks names the two loop members in either order.
        const ScheduleGraph::Result r = g.propagate({1});
        QVERIFY(r.cycle);
        QVERIFY(r.moved.isEmpty());
        const QList<qint64> named{r.cycleTasks.first, r.cycleTasks.second};
        QVERIFY(named.contains(2) && named.contains(3));
        QCOMPARE(g.dates(2).start, at(6, 2, 8));
    }

    void propagateInDatabase()
    {
        addTask(1, "Dig", "2024-06-10 08:00:00", "2024-06-11 08:00:00");
        addTask(2, "Pour", "2024-06-01 08:00:00", "2024-06-02 08:00:00");
        addTask(3, "Build", "2024-06-01 08:00:00", "2024-06-03 08:00:00");
        addLink(2, 1, 1, "1d");
        // The bare lag "5" is read as 5 days. Pour moves to 12–13 June, so Build starts 13 June +
        // 5 days = 18 June 08:00 and keeps its two days, finishing 20 June 08:00.
        addLink(3, 2, 1, "5"); // no letter: days
        const ScheduleStore::Outcome out = ScheduleStore::propagate(*m_gw, {1});
        QVERIFY2(out.status.ok, qPrintable(out.status.text()));
        // Only Pour and Build move; Dig is the seed and keeps its dates.
        QCOMPARE(out.moved, 2);
        QCOMPARE(scalar("select StartDate from Task where PKey=3").toString(), QStringLiteral("2024-06-18 08:00:00"));
        QCOMPARE(scalar("select DeliveryDate from Task where PKey=3").toString(), QStringLiteral("2024-06-20 08:00:00"));
    }

    // The moved dates are written back only where the row still holds the
    // dates it was read with, whatever form they were stored in.
    void writeDatesWhereStillHeld_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("finish");
        QTest::addColumn<bool>("changedMeanwhile");
        QTest::newRow("stored form") << "2024-06-01 08:00:00" << "2024-06-02 08:00:00" << false;
        QTest::newRow("ISO with T") << "2024-06-01T08:00:00" << "2024-06-02T08:00:00" << false;
        QTest::newRow("date only") << "2024-06-01" << "2024-06-02" << false;
        QTest::newRow("changed meanwhile") << "2024-06-01 08:00:00" << "2024-06-02 08:00:00" << true;
    }
    void writeDatesWhereStillHeld()
    {
        QFETCH(QString, start);
        QFETCH(QString, finish);
        QFETCH(bool, changedMeanwhile);
        addTask(1, "Dig", "2024-06-10 08:00:00", "2024-06-11 08:00:00");
        // Pour's dates are stored in the form given by the row, and loading must still read them
        // as the same moments.
        addTask(2, "Pour", start, finish);
        addLink(2, 1, 1, "1d");
        ScheduleGraph graph;
        QVERIFY(ScheduleStore::load(*m_gw, &graph).ok);
        const ScheduleGraph::Result r = graph.propagate({1});
        // Pour moves to 12 June 08:00 (Dig's finish plus 1 day) and keeps its one-day length.
        QCOMPARE(r.moved, QVector<qint64>{2});
        if (changedMeanwhile)
            exec("update Task set StartDate='2024-07-01 08:00:00' where PKey=2");
        const DataStatus st = ScheduleStore::writeDates(*m_gw, graph, r.moved);
        if (changedMeanwhile) {
            // The write reports a conflict and leaves the meanwhile change in place instead of
            // overwriting it.
            QCOMPARE(st.number, DataErrorCode::UpdateConflict);
            QCOMPARE(scalar("select StartDate from Task where PKey=2").toString(), QStringLiteral("2024-07-01 08:00:00"));
            return;
        }
        QVERIFY2(st.ok, qPrintable(st.text()));
        QCOMPARE(scalar("select StartDate from Task where PKey=2").toString(), QStringLiteral("2024-06-12 08:00:00"));
        QCOMPARE(scalar("select DeliveryDate from Task where PKey=2").toString(), QStringLiteral("2024-06-13 08:00:00"));
    }

    // Many tasks moved at once, stored in different forms: each is written
    // only while it still holds what was read, and one changed meanwhile
    // keeps every other from being written too.
    void writeManyDatesAllOrNothing_data()
    {
        QTest::addColumn<bool>("changedMeanwhile");
        QTest::newRow("all still held") << false;
        QTest::newRow("one changed meanwhile") << true;
    }
    void writeManyDatesAllOrNothing()
    {
        QFETCH(bool, changedMeanwhile);
        addTask(1, "Dig", "2024-06-10 08:00:00", "2024-06-11 08:00:00");
        // Three tasks store their dates in three forms, with T, with a space and as a bare date.
        // All three must be recognised as still held.
        addTask(2, "Pour", "2024-06-01T08:00:00", "2024-06-02T08:00:00");
        addTask(3, "Dry", "2024-06-01 08:00:00", "2024-06-03 08:00:00");
        addTask(4, "Build", "2024-06-01", "2024-06-04");
        for (int k = 2; k <= 4; ++k)
            addLink(k, 1, 1, "1d");
        ScheduleGraph graph;
        QVERIFY(ScheduleStore::load(*m_gw, &graph).ok);
        const ScheduleGraph::Result r = graph.propagate({1});
        // All three follow Dig by 1 day, so each starts 12 June 08:00.
        QCOMPARE(r.moved.size(), 3);
        if (changedMeanwhile)
            exec("update Task set DeliveryDate='2024-07-01 08:00:00' where PKey=3");
        const DataStatus st = ScheduleStore::writeDates(*m_gw, graph, r.moved);
        const QStringList starts{scalar("select StartDate from Task where PKey=2").toString(),
                                 scalar("select StartDate from Task where PKey=3").toString(),
                                 scalar("select StartDate from Task where PKey=4").toString()};
        if (changedMeanwhile) {
            QCOMPARE(st.number, DataErrorCode::UpdateConflict);
            QCOMPARE(starts.at(1), QStringLiteral("2024-06-01 08:00:00"));
            QCOMPARE(scalar("select DeliveryDate from Task where PKey=3").toString(),
                     QStringLiteral("2024-07-01 08:00:00"));
            // Rows not written keep their stored text, which on SQLite may be the ISO or bare-date
            // form, so only the day is compared.
            QVERIFY2(starts.at(0).startsWith("2024-06-01") && starts.at(2).startsWith("2024-06-01"),
                     qPrintable(starts.join(", ")));
            return;
        }
        QVERIFY2(st.ok, qPrintable(st.text()));
        QCOMPARE(starts, QStringList(3, QStringLiteral("2024-06-12 08:00:00")));
        // Task 4 was stored as 1–4 June, three days from midnight, so it ends 12 June 08:00 + 3
        // days = 15 June 08:00.
        QCOMPARE(scalar("select DeliveryDate from Task where PKey=4").toString(), QStringLiteral("2024-06-15 08:00:00"));
    }

    // A long chain settled in one run: every task after the first moves,
    // and the change log holds one row for each, naming who wrote it.
    void propagateLogsEachMovedTaskOnce()
    {
        constexpr int Tasks = 300;
        for (int k = 1; k <= Tasks; ++k)
            addTask(k, QStringLiteral("Step %1").arg(k), "2024-06-01 08:00:00", "2024-06-02 08:00:00");
        for (int k = 2; k <= Tasks; ++k)
            addLink(k, k - 1, 1, "0d");
        addTask(Tasks + 1, "Aside", "2024-06-01 08:00:00", "2024-06-02 08:00:00");
        QSqlDatabase db = m_gw->database();
        // Sets the author that later change log rows carry. The second value is passed as it
        // stands.
        QVERIFY(ChangeAuthor::set(db, QStringLiteral("mary"), QStringLiteral("00c0ffee00c0ffee")).ok);
        // The log is emptied after the author is set, so only rows written by the propagation
        // below are counted.
        exec("delete from ChangeLog");
        // With no seeds, the store run settles every task in one call.
        const ScheduleStore::Outcome out = ScheduleStore::propagate(*m_gw, {});
        QVERIFY2(out.status.ok, qPrintable(out.status.text()));
        // Task 1 has no predecessor and task 301 has no links, so 299 tasks move.
        QCOMPARE(out.moved, Tasks - 1);
        // Task 2 starts 2 June 08:00 and each later task one day after the one before. Task 300
        // therefore starts 298 days after 2 June, summed on the wall clock.
        QCOMPARE(scalar(QStringLiteral("select StartDate from Task where PKey=%1").arg(Tasks)).toString(),
                 WallClock::text(WallClock::seconds(at(6, 2, 8)) + qint64(Tasks - 2) * 86400));
        QCOMPARE(scalar("select count(*) from ChangeLog").toInt(), Tasks - 1);
        // Each of the 299 moved tasks must appear once as a distinct record, under the author set
        // above.
        QCOMPARE(scalar("select count(distinct RecordKey) from ChangeLog where TableName='Task' and ChangeKind=2 "
                        "and UserName='mary' and RecordKey between 2 and " + QString::number(Tasks)).toInt(),
                 Tasks - 1);
        // Clearing the author keeps later cases from writing log rows under it.
        QVERIFY(ChangeAuthor::set(db, {}, {}).ok);
    }

    void cycleInDatabaseWritesNothing()
    {
        addTask(1, "Dig", "2024-06-10 08:00:00", "2024-06-11 08:00:00");
        addTask(2, "Pour", "2024-06-01 08:00:00", "2024-06-02 08:00:00");
        addTask(3, "Build", "2024-06-01 08:00:00", "2024-06-03 08:00:00");
        addLink(2, 1, 1, "0d");
        addLink(3, 2, 1, "0d");
        addLink(2, 3, 1, "0d");
        // Pour and Build follow each other, so the store run must stop and report the loop.
        const ScheduleStore::Outcome out = ScheduleStore::propagate(*m_gw, {});
        QVERIFY(!out.status.ok);
        QVERIFY(out.cycle);
        // The error text names the loop's tasks in double quotes, so a user can find them.
        QVERIFY2(out.status.text().contains("\"Pour\"") && out.status.text().contains("\"Build\""),
                 qPrintable(out.status.text()));
        // No date is written when a loop is found.
        QCOMPARE(scalar("select StartDate from Task where PKey=2").toString(), QStringLiteral("2024-06-01 08:00:00"));
    }

    // A task inside a project inside a larger one, both ending before it:
    // two questions, the project's first; every level compared with the
    // task's own dates; a loop of parents ends.
    // A task saved with new dates: those linked after it move (not the task
    // itself), and the projects they and it sit in are asked about once
    // each, with the widest dates among their tasks, up the parent chain.
    void followersAndTheirProjects()
    {
        exec("insert into Project (PKey, PrFullname, StartDate, DeliveryDate, Parent) values "
             "(1, 'Big', '2024-06-01 00:00:00', '2024-06-09 00:00:00', 0)");
        exec("insert into Project (PKey, PrFullname, StartDate, DeliveryDate, Parent) values "
             "(2, 'Small', '2024-06-01 00:00:00', '2024-06-09 00:00:00', 1)");
        addTask(1, "Dig", "2024-06-01 08:00:00", "2024-06-03 08:00:00");
        addTask(2, "Pour", "2024-06-04 08:00:00", "2024-06-06 08:00:00");
        addTask(3, "Build", "2024-06-06 08:00:00", "2024-06-08 08:00:00");
        addTask(4, "Paint", "2024-06-06 08:00:00", "2024-06-07 08:00:00");
        exec("update Task set Project=2 where PKey in (1, 2, 4)");
        exec("update Task set Project=1 where PKey=3");
        addLink(2, 1, 1, "1d");
        addLink(3, 2, 1, "0d");
        addLink(4, 2, 1, "0d");

        // Task 1 is looked at with new dates, 1–5 June. Pour moves to 6–8 June (1-day lag), Build
        // to 8–10 June and Paint to 8–9 June. Task 1 itself is not in moved.
        const ScheduleStore::Followers f = ScheduleStore::follow(*m_gw, 1, {at(6, 1, 8), at(6, 5, 8)}, {});
        QVERIFY(f.status.ok);
        QVERIFY(!f.cycle);
        QCOMPARE(QSet<qint64>(f.moved.begin(), f.moved.end()), (QSet<qint64>{2, 3, 4}));
        QCOMPARE(f.graph.dates(2), (TaskDates{at(6, 6, 8), at(6, 8, 8)}));
        QCOMPARE(f.graph.dates(3), (TaskDates{at(6, 8, 8), at(6, 10, 8)}));
        QCOMPARE(f.graph.dates(4), (TaskDates{at(6, 8, 8), at(6, 9, 8)}));
        // Nothing is written by looking.
        QCOMPARE(scalar("select StartDate from Task where PKey=2").toString(), QStringLiteral("2024-06-04 08:00:00"));

        // The span list starts with task 1's own new dates in Small, because follow does not
        // report task 1 as moved. projectSpans then adds the moved tasks' spans.
        QVector<ProjectSpan> spans{{2, at(6, 1, 8), at(6, 5, 8)}};
        QVERIFY(ScheduleStore::projectSpans(*m_gw, f.graph, f.moved, &spans).ok);
        QVector<ProjectDateQuestion> qs;
        QVERIFY(ParentProjectDates::questionsForTasks(*m_gw, spans, &qs).ok);
        // Small: Paint ends on 9 June 08:00, after its end. Big is asked once,
        // about Build's 10 June, the latest of its own tasks and Small's.
        QCOMPARE(qs.size(), 2);
        QCOMPARE(qs[0].project, qint64(2));
        // Small holds Pour, Paint and Dig. Its widest finish is Paint's 9 June 08:00, which is
        // after Small's 9 June 00:00.
        QCOMPARE(qs[0].value, at(6, 9, 8));
        QVERIFY2(qs[0].text.startsWith("The parent project Small finishes earlier than the task \"Paint\"."),
                 qPrintable(qs[0].text));
        QCOMPARE(qs[1].project, qint64(1));
        // Big is asked only about Build's 10 June 08:00, which is later than anything in Small.
        QCOMPARE(qs[1].value, at(6, 10, 8));

        // A link that would close a cycle moves nothing.
        const ScheduleStore::Followers c = ScheduleStore::follow(*m_gw, 1, {at(6, 1, 8), at(6, 5, 8)}, {link(1, 3, 1, "0d")});
        QVERIFY(c.cycle);
        QVERIFY(c.moved.isEmpty());
    }

    void parentProjects()
    {
        exec("insert into Project (PKey, PrFullname, StartDate, DeliveryDate, Parent) values "
             "(1, 'Big', '2024-06-01 00:00:00', '2024-06-30 00:00:00', 0)");
        exec("insert into Project (PKey, PrFullname, StartDate, DeliveryDate, Parent) values "
             "(2, 'Small', '2024-06-01 00:00:00', '2024-06-20 00:00:00', 1)");
        QVector<ProjectDateQuestion> qs;
        // A finish of 2 July is later than both Small's 20 June and Big's 30 June. Small is asked
        // first, then its parent Big.
        QVERIFY(ParentProjectDates::questions(*m_gw, 2, at(6, 5, 8), at(7, 2, 8), true, &qs).ok);
        QCOMPARE(qs.size(), 2);
        QCOMPARE(qs[0].project, 2);
        QCOMPARE(qs[0].text, QStringLiteral("The parent project Small finishes earlier than this task. Do you want to "
                                            "change End Date of the Parent Project?"));
        QCOMPARE(qs[1].project, 1);
        // Big's question is about its end, not its start.
        QVERIFY(!qs[1].startDate);

        // The list is refilled rather than added to, since it still has two entries. A start of 5
        // May precedes both projects' 1 June start, and passing false words the question for a
        // subproject.
        QVERIFY(ParentProjectDates::questions(*m_gw, 2, at(5, 5, 8), at(6, 2, 8), false, &qs).ok);
        QCOMPARE(qs.size(), 2);
        QVERIFY(qs[0].text.startsWith("The parent project Small begins later than this subproject."));

        bool changed = false;
        // Applying only Big's question moves Big's start to the asked value, 5 May 08:00.
        QVERIFY(ParentProjectDates::apply(*m_gw, {qs[1]}, &changed).ok);
        QVERIFY(changed);
        QCOMPARE(scalar("select StartDate from Project where PKey=1").toString(), QStringLiteral("2024-05-05 08:00:00"));

        // Big and Small now name each other as parent. The walk up the parents must still end with
        // one question for each.
        exec("update Project set Parent=2 where PKey=1");
        QVERIFY(ParentProjectDates::questions(*m_gw, 2, at(4, 5, 8), at(6, 2, 8), true, &qs).ok);
        QCOMPARE(qs.size(), 2);
    }
};

// Every case on SQLite, then on PostgreSQL when the test server runs.
int main(int argc, char **argv)
{
    // Each engine's object runs the whole suite with the same arguments, so any case filter on the
    // command line applies to both runs.
    QCoreApplication app(argc, argv);
    int failed = 0;
    for (const char *engine : {"sqlite", "postgres"}) {
        TestSchedule test{QString::fromLatin1(engine)};
        failed += QTest::qExec(&test, argc, argv);
    }
    // The total failure count across both engines becomes the exit code; a skipped engine adds
    // none.
    return failed;
}
#include "tst_Schedule.moc"
