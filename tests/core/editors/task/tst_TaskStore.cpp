// The task row and what hangs on it: load, a new task's defaults, the
// refusals with the editor's messages, and the save of the task with its
// links, work rows and pages in one unit of work.

#include "core/editors/task/TaskLinkRows.h"
#include "core/editors/task/TaskStore.h"
#include "core/editors/work/PendingWorkRows.h"

#include "core/data/FieldHelpers.h"

#include "EngineDatabases.h"

#include <QSqlQuery>
#include <QTest>

using namespace tess;

namespace {

// User is the key the save writes into UserRecord. Dig, Survey and Ann are the keys of the rows
// that init() seeds before every case.
constexpr int User = 7;
constexpr qint64 Dig = 10, Survey = 11, Ann = 7;

QDateTime at(int day, int hour)
{
    // Every fixture moment falls in June 2024 on the hour, the month the seeded projects span.
    return QDateTime(QDate(2024, 6, day), QTime(hour, 0));
}

// A row of the "Predecessors" grid naming `pred` with `typeCode` and `lag`.
QStringList linkRow(qint64 pred, const QString &typeCode = QStringLiteral("1"), const QString &lag = QStringLiteral("0d"))
{
    // Sizing the list to ColumnCount keeps each column index valid; the cells not set stay empty.
    QStringList cells(TaskLinkRows::ColumnCount);
    cells[TaskLinkRows::PredKey] = QString::number(pred);
    cells[TaskLinkRows::TypeCode] = typeCode;
    cells[TaskLinkRows::Lag] = lag;
    return cells;
}

} // namespace

// One object is built per engine name, and initTestCase() picks the gateway for that engine, so
// every case runs once on each engine that is available.
class TestTaskStore : public QObject
{
    Q_OBJECT

public:
    explicit TestTaskStore(QString engine) : m_engine(std::move(engine)) {}

private:
    QString m_engine;
    EngineDatabases m_db;
    // m_gw stays null when the engine has no server, and initTestCase() then skips the whole
    // object.
    std::unique_ptr<DataGateway> m_gw;

    void exec(const QString &sql)
    {
        // execError returns empty text on success; any other text fails the check with the
        // database's own message.
        const QString error = EngineDatabases::execError(*m_gw, sql);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    QVariant scalar(const QString &sql) { return EngineDatabases::scalar(*m_gw, sql); }
    // count also reads single numeric columns such as Duration and UserRecord, not only count(*).
    int count(const QString &sql) { return scalar(sql).toInt(); }
    TaskRecord load(TaskStore &store, qint64 key, const TaskStore::Presets &presets = {})
    {
        TaskRecord r;
        // June 1 is passed as today, which is where a new task's default dates come from. A failed
        // load only warns and hands back a default record, so the test's own comparisons report
        // the difference.
        const DataStatus st = store.load(*m_gw, key, presets, QDate(2024, 6, 1), &r);
        if (!st)
            qWarning("%s", qPrintable(st.text()));
        return r;
    }
    // Ann works 4 hours at 20 on `task` (done).
    static void annWorks(PendingWorkRows &work, qint64 task)
    {
        WorkRow r;
        // The row is 4 hours at a rate of 20, so the task's actual cost after saving is expected
        // to be 80.
        r.from = r.to = at(2, 0);
        r.quantity = 4;
        r.rate = 20;
        // replace sets Ann's actual job rows on `task` to this one row, dropping any rows pending
        // for that pair.
        work.set(WorkRowKind::JobActual).replace(task, Ann, {r});
    }

private slots:
    void initTestCase()
    {
        // create returns error text, which is empty when the databases were made.
        QVERIFY(m_db.create(QStringLiteral("taskstore")).isEmpty());
        m_gw = m_db.gatewayFor(m_engine);
        if (!m_gw)
            QSKIP("no test PostgreSQL server");
    }
    void cleanupTestCase()
    {
        // The gateway is released before the databases it uses are dropped.
        m_gw.reset();
        m_db.drop();
    }
    void init()
    {
        // Rows that refer to tasks are deleted before tasks, and tasks before projects and
        // persons, so every case starts from the same seeded rows.
        for (const char *t : {"MonAccountAction", "MaterialAction", "PersonJob", "Predecessor", "Task", "Project", "Person"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        exec("insert into Project (PKey, ProjectName, PrFullName, StartDate, DeliveryDate, Parent) values "
             "(1, 'Big', 'Big', '2024-06-01 00:00:00', '2024-06-30 00:00:00', 0)");
        // Small is Big's child, named Big:Small in full, and ends on June 12.
        // followersMoveAndProjectsWiden relies on that date to push Dig past its project.
        exec("insert into Project (PKey, ProjectName, PrFullName, StartDate, DeliveryDate, Parent) values "
             "(2, 'Small', 'Big:Small', '2024-06-01 00:00:00', '2024-06-12 00:00:00', 1)");
        exec("insert into Task (PKey, TskName, Project, StartDate, DeliveryDate, Status, Notes) values "
             "(10, 'Dig', 2, '2024-06-01 08:00:00', '2024-06-03 08:00:00', 2, 'deep')");
        // Survey leaves Status and Notes unset.
        exec("insert into Task (PKey, TskName, Project, StartDate, DeliveryDate) values "
             "(11, 'Survey', 2, '2024-06-08 09:00:00', '2024-06-10 17:00:00')");
        exec("insert into Person (PKey, FirstName, LastName, HourlyRate) values (7, 'Ann', 'Lee', 20)");
    }

    void loadReadsTheRow()
    {
        TaskStore store;
        const TaskRecord r = load(store, Dig);
        QCOMPARE(store.key(), Dig);
        QVERIFY(!store.isNew());
        QCOMPARE(r.name, QStringLiteral("Dig"));
        QCOMPARE(r.caption(), QStringLiteral("Dig - Task"));
        QCOMPARE(r.project, 2);
        QCOMPARE(r.start, at(1, 8));
        QCOMPARE(r.finish, at(3, 8));
        // From June 1 08:00 to June 3 08:00 is two days.
        QCOMPARE(r.duration, 2);
        QCOMPARE(r.status, 2);
        QCOMPARE(r.notes, QStringLiteral("deep"));
        // A null Manager reads as 0, and an unset department reads as a null string.
        QCOMPARE(r.manager, 0); // null
        QCOMPARE(r.department, QString());
    }

    // Key 0 and a key no row has both start a new task from the presets.
    void newTaskDefaults_data()
    {
        QTest::addColumn<qint64>("key");
        QTest::newRow("key 0") << qint64(0);
        QTest::newRow("missing") << qint64(999);
    }
    void newTaskDefaults()
    {
        QFETCH(qint64, key);
        TaskStore store;
        // The presets fill project, category and type in that order, as the compares below show.
        const TaskRecord r = load(store, key, {2, 5, 6});
        QVERIFY(store.isNew());
        QCOMPARE(r.key, 0);
        QCOMPARE(r.caption(), QStringLiteral("New - Task"));
        // A new task gets the same default dates TaskDateForm gives, taken from the June 1 passed
        // by load().
        QCOMPARE(r.start, at(1, 8));
        QCOMPARE(r.finish, at(2, 8));
        QCOMPARE(r.duration, 1);
        QCOMPARE(r.project, 2);
        QCOMPARE(r.category, 5);
        QCOMPARE(r.type, 6);
        // Status, unit duration, labour hours and rest day get fixed values that do not come from
        // the presets.
        QCOMPARE(r.status, 1);
        QCOMPARE(r.unitDuration, 3);
        QCOMPARE(r.labourHours, 1);
        QCOMPARE(r.restDay, 2);
    }

    void formRefusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("duration");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("lag");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("says");
        using F = TaskRefusal::Field;
        // An empty `says` is contained in any message, so this row checks only that no field is
        // refused.
        QTest::newRow("fine") << "Dig" << "08:00" << "2" << "50" << "1d" << int(F::None) << "";
        // Every box on this row is wrong, yet only Name is reported: the name is checked first,
        // and a name of spaces counts as blank.
        QTest::newRow("blank name") << "  " << "8.30" << "x" << "101" << "1x" << int(F::Name) << "You should enter Task Name";
        QTest::newRow("time") << "Dig" << "8.30" << "2" << "0" << "0d" << int(F::StartTime)
                              << "Start time: \"8.30\" is not a time of day (hh:mm).";
        QTest::newRow("duration") << "Dig" << "08:00" << "abc" << "0" << "0d" << int(F::Duration)
                                  << "Duration is not a number: \"abc\"";
        // The column holds whole days: a fraction would be cut without a word.
        QTest::newRow("duration fraction") << "Dig" << "08:00" << "3.4" << "0" << "0d" << int(F::Duration)
                                           << "Duration must be a whole number of days, 0 or more.";
        QTest::newRow("duration half") << "Dig" << "08:00" << "1.5" << "0" << "0d" << int(F::Duration)
                                       << "Duration must be a whole number of days, 0 or more.";
        QTest::newRow("duration negative") << "Dig" << "08:00" << "-5" << "0" << "0d" << int(F::Duration)
                                           << "Duration must be a whole number of days, 0 or more.";
        QTest::newRow("percent") << "Dig" << "08:00" << "2" << "101" << "0d" << int(F::Percent)
                                 << "Percent complete must be a whole number from 0 to 100.";
        // An empty percent is not refused here; only the second lag is.
        QTest::newRow("lag") << "Dig" << "08:00" << "2" << "" << "1x" << int(F::Lag) << "is not a whole number";
    }
    void formRefusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, time);
        QFETCH(QString, duration);
        QFETCH(QString, percent);
        QFETCH(QString, lag);
        QFETCH(int, field);
        QFETCH(QString, says);
        const TaskRefusal why =
            TaskStore::formRefusal({name, time, QStringLiteral("17:00"), duration, percent, {QStringLiteral("0d"), lag}});
        QCOMPARE(int(why.field), field);
        QVERIFY2(why.message.contains(says), qPrintable(why.message));
        // refused() is true exactly when a field is named.
        QCOMPARE(why.refused(), field != int(TaskRefusal::Field::None));
        if (why.field == TaskRefusal::Field::Lag)
            QCOMPARE(why.index, 1);
    }

    // The editor stores a task's dates in order; the rule the web server
    // applies to a task written by a client says why reversed ones are wrong.
    void dateOrder_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("finish");
        QTest::addColumn<bool>("refused");
        QTest::newRow("in order") << at(1, 8) << at(3, 8) << false;
        QTest::newRow("same moment") << at(1, 8) << at(1, 8) << false;
        QTest::newRow("an hour back") << at(1, 8) << at(1, 7) << true;
        // A finish that is not set is not treated as reversed.
        QTest::newRow("no finish") << at(1, 8) << QDateTime() << false;
    }
    void dateOrder()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, finish);
        QFETCH(bool, refused);
        const QString why = TaskStore::dateOrderRefusal(start, finish);
        // No refusal is a null QString, not a message.
        QCOMPARE(why, refused ? QStringLiteral("Finish date must not be before Start date") : QString());
    }

    // A new task with reversed dates is refused, nothing stored; in order it
    // is saved, its Duration the days between its dates whatever the box
    // held; a second save updates the same row and adds a link, work and a
    // page at once.
    void saveStoresEverything()
    {
        TaskStore store;
        // Key 0 starts a new task in project 2 with no category or type.
        TaskRecord r = load(store, 0, {2, 0, 0});
        r.name = QStringLiteral("Pour");
        r.start = at(5, 8);
        r.finish = at(4, 8);
        // A duration that does not match the dates; the save is expected to recompute it from
        // them.
        r.duration = -1;
        // Reversed dates are refused before anything is written, so no Pour row appears.
        const DataStatus reversed = store.save(*m_gw, &r, {}, User);
        QVERIFY(!reversed.ok);
        QCOMPARE(reversed.text(), QStringLiteral("Finish date must not be before Start date"));
        QCOMPARE(count("select count(*) from Task where TskName='Pour'"), 0);
        // saveEarly applies the same date rule.
        QVERIFY(!store.saveEarly(*m_gw, &r, User).ok);
        QCOMPARE(count("select count(*) from Task where TskName='Pour'"), 0);
        r.start = at(4, 8);
        // June 4 08:00 to June 5 20:00 is 1.5 days, which rounds to 2, the value written to the
        // record and to the row.
        r.finish = at(5, 20);
        QVERIFY2(store.save(*m_gw, &r, {}, User).ok, "save");
        QVERIFY(r.key > 0);
        QCOMPARE(r.start, at(4, 8));
        QCOMPARE(r.finish, at(5, 20));
        QCOMPARE(r.duration, 2);
        QCOMPARE(count(QStringLiteral("select Duration from Task where PKey=%1").arg(r.key)), 2);
        // The record now carries the key from the first save, so this save updates that row: 08:00
        // to 08:00 the next day stores Duration 1.
        r.finish = at(5, 8);
        QVERIFY2(store.save(*m_gw, &r, {}, User).ok, "save in order");
        QCOMPARE(count(QStringLiteral("select Duration from Task where PKey=%1").arg(r.key)), 1);
        QCOMPARE(count(QStringLiteral("select UserRecord from Task where PKey=%1").arg(r.key)), User);
        QCOMPARE(scalar(QStringLiteral("select StartDate from Task where PKey=%1").arg(r.key)).toDateTime(), at(4, 8));
        QCOMPARE(scalar(QStringLiteral("select DeliveryDate from Task where PKey=%1").arg(r.key)).toDateTime(), at(5, 8));

        int pageTask = 0;
        TaskChildren children;
        // The second link row is all empty cells, like the grid's entry row; it must neither fail
        // the save nor add a link.
        children.linkRows = {linkRow(Dig), QStringList(TaskLinkRows::ColumnCount)};
        // The page callback receives the saved task's key, which lets the test check it ran for
        // this task.
        children.pages = {[&](DataGateway &, qint64 task) {
            pageTask = int(task);
            return DataStatus::success();
        }};
        PendingWorkRows work;
        // Work can name the task only now that the first save has given it a key.
        annWorks(work, r.key);
        children.work = &work;
        r.notes = QStringLiteral("wet");
        QVERIFY2(store.save(*m_gw, &r, children, User).ok, "second save");
        QCOMPARE(pageTask, r.key);
        QCOMPARE(count("select count(*) from Task where TskName='Pour' and Notes='wet'"), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from Predecessor where TaskKey=%1 and PredTask=10").arg(r.key)), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from PersonJob where TaskKey=%1").arg(r.key)), 1);
        // Ann's 4 hours at 20 make the actual cost 80, both on the record and in the stored row.
        QCOMPARE(r.actualCost, 80.0);
        QCOMPARE(scalar(QStringLiteral("select ActualCost from Task where PKey=%1").arg(r.key)).toDouble(), 80.0);
    }

    // Any step that fails leaves nothing of the save: not the task row (new
    // or changed), not its links or work rows.
    void saveIsAllOrNothing_data()
    {
        QTest::addColumn<qint64>("key");
        QTest::addColumn<QString>("failure");
        // Page and link failures are tried on a new task (key 0) and on the existing Dig.
        for (qint64 key : {qint64(0), Dig}) {
            const QByteArray which = key ? "changed task, " : "new task, ";
            QTest::newRow(which + "failing page") << key << "page";
            QTest::newRow(which + "bad link row") << key << "link";
        }
        QTest::newRow("row changed meanwhile") << Dig << "conflict";
        QTest::newRow("circular link") << Dig << "circle";
        QTest::newRow("blank name") << Dig << "name";
    }
    void saveIsAllOrNothing()
    {
        QFETCH(qint64, key);
        QFETCH(QString, failure);
        const int tasksBefore = count("select count(*) from Task");
        TaskStore store;
        TaskRecord r = load(store, key, {2, 0, 0});
        // A single space is refused as a blank name.
        r.name = failure == u"name" ? QStringLiteral(" ") : QStringLiteral("Changed");
        PendingWorkRows work;
        // A new task has no key yet, so its work is hung on Survey; the JobHours=4 check below
        // catches it either way.
        annWorks(work, key ? key : Survey);
        TaskChildren children;
        children.work = &work;
        // "one" is not a numeric type code, which is what the "link" case relies on to fail.
        children.linkRows = {linkRow(Survey, failure == u"link" ? QStringLiteral("one") : QStringLiteral("1"))};
        if (failure == u"page")
            children.pages = {[](DataGateway &, qint64) { return DataStatus::failure(0, QStringLiteral("page refused")); }};
        if (failure == u"circle")
            exec("insert into Predecessor (TaskKey, PredTask, PredType, Lag) values (11, 10, 1, '0d')");
        if (failure == u"conflict")
            exec("update Task set TskName='Meanwhile' where PKey=10");
        const DataStatus st = store.save(*m_gw, &r, children, User);
        QVERIFY(!st.ok);
        if (failure == u"circle")
            QCOMPARE(st.text(), QStringLiteral("You cannot create circular link"));
        if (failure == u"name")
            QCOMPARE(st.text(), QStringLiteral("You should enter Task Name"));
        if (failure == u"page")
            QCOMPARE(st.text(), QStringLiteral("page refused"));
        // The task count, the name, the link to Survey and Ann's 4-hour row all show the state
        // from before the save.
        QCOMPARE(count("select count(*) from Task"), tasksBefore);
        QCOMPARE(count("select count(*) from Task where TskName='Changed'"), 0);
        QCOMPARE(count("select count(*) from Predecessor where PredTask=11"), 0);
        QCOMPARE(count("select count(*) from PersonJob where JobHours=4"), 0);
    }

    void earlySaveStoresTheRowAlone()
    {
        TaskStore store;
        TaskRecord r = load(store, 0);
        // Nothing is written on refusal: the two seeded tasks remain the only ones.
        QCOMPARE(store.saveEarly(*m_gw, &r, User).text(), QStringLiteral("You should enter Task Name"));
        QCOMPARE(count("select count(*) from Task"), 2);
        r.name = QStringLiteral("Early");
        QVERIFY(store.saveEarly(*m_gw, &r, User).ok);
        QVERIFY(r.key > 0);
        // The store takes the new key as well, so a later save updates this row instead of
        // inserting again.
        QCOMPARE(store.key(), r.key);
        QCOMPARE(count("select count(*) from Task where TskName='Early'"), 1);
    }

    // Survey moved later moves Dig, linked after it, in the same save; the
    // project that Dig now leaves is asked about and widened when accepted.
    void followersMoveAndProjectsWiden()
    {
        // Dig follows Survey finish-to-start with no lag.
        exec("insert into Predecessor (TaskKey, PredTask, PredType, Lag) values (10, 11, 1, '0d')");
        TaskStore store;
        TaskRecord r = load(store, Survey);
        // Survey now ends June 13 17:00, so Dig, two days long, is expected to run from June 13
        // 17:00 to June 15 17:00, past Small's June 12 end.
        r.start = at(11, 9);
        r.finish = at(13, 17);
        QVector<ProjectDateQuestion> questions;
        QVERIFY(TaskStore::dateQuestions(*m_gw, r, {}, &questions).ok);
        QVERIFY(!questions.isEmpty());
        QCOMPARE(questions.first().project, 2);
        // Dig, not the edited Survey, finishes past the project: the question names it.
        QVERIFY2(questions.first().text.startsWith(
                     QStringLiteral("The parent project Big:Small finishes earlier than the task \"Dig\".")),
                 qPrintable(questions.first().text));
        bool changed = false;
        // Passing the question back counts as accepting it: the project is widened in the same
        // save, and `changed` reports that other rows moved.
        QVERIFY(store.save(*m_gw, &r, {}, User, {questions.first()}, &changed).ok);
        QVERIFY(changed);
        QCOMPARE(scalar("select StartDate from Task where PKey=10").toDateTime(), at(13, 17));
        QCOMPARE(scalar("select DeliveryDate from Task where PKey=10").toDateTime(), at(15, 17));
        // Small now ends when Dig ends.
        QCOMPARE(scalar("select DeliveryDate from Project where PKey=2").toDateTime(), at(15, 17));
    }

    void linkAndDeleteRefusals()
    {
        exec("insert into Predecessor (TaskKey, PredTask, PredType, Lag) values (10, 11, 1, '0d')");
        DataStatus st;
        // Arguments are the follower, then the predecessor: making Survey follow Dig would loop.
        // `st` reports only whether the lookup ran, so it stays ok while the link is refused.
        QCOMPARE(TaskStore::linkRefusal(*m_gw, Survey, Dig, &st), QStringLiteral("You cannot create circular link"));
        QVERIFY(st.ok);
        // The link that already exists is not refused again.
        QCOMPARE(TaskStore::linkRefusal(*m_gw, Dig, Survey, &st), QString());
        // A Predecessor row alone does not block deleting Dig; a PersonJob row does.
        QCOMPARE(TaskStore::deleteRefusal(*m_gw, Dig, &st), QString());
        exec("insert into PersonJob (TaskKey, PersonKey, JobHours) values (10, 7, 2)");
        QCOMPARE(TaskStore::deleteRefusal(*m_gw, Dig, &st), QStringLiteral("You can't delete. Task in use."));
        QVERIFY(st.ok);
    }
};

// Every case on SQLite, then on PostgreSQL when the test server runs.
int main(int argc, char **argv)
{
    // Each engine gets its own test object, so every case runs on each available engine.
    return runOnEveryEngine<TestTaskStore>(argc, argv);
}
#include "tst_TaskStore.moc"
