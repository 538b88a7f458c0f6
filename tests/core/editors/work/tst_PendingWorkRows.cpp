// The work and material rows an editor window collects: what the detail
// dialog's grid becomes, and how the pending sets write the stored rows back
// by key inside a unit of work.

#include "core/editors/work/PendingWorkRows.h"
#include "core/editors/work/WorkDetailRows.h"
#include "core/editors/work/WorkLookups.h"
#include "core/editors/work/WorkTotals.h"

#include "EngineDatabases.h"
#include "core/reports/CellDate.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace tess;

namespace {

constexpr qint64 Task = 1;
constexpr qint64 OtherTask = 2;
constexpr qint64 Person = 1;
constexpr qint64 Material = 1;
constexpr int User = 5;

QString day(int d) { return cellDateText(QDate(2024, 6, d)); }

} // namespace

class TestPendingWorkRows : public QObject
{
    Q_OBJECT

public:
    explicit TestPendingWorkRows(QString engine) : m_engine(std::move(engine)) {}

private:
    QString m_engine;

private:
    EngineDatabases m_db;
    std::unique_ptr<DataGateway> m_gw;

    void exec(const QString &sql)
    {
        const QString error = EngineDatabases::execError(*m_gw, sql);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    QVector<QVariantList> select(const QString &sql)
    {
        QVector<QVariantList> out;
        QSqlQuery q(m_gw->database());
        if (!q.exec(sql))
            return out;
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
            out << row;
        }
        return out;
    }
    // Stored job rows of (Task, Person): hours, rate, estimate hours, estimate rate.
    void addJob(double hours, double rate, double estHours, double estRate, const QString &from = "2024-06-03 08:00:00")
    {
        exec(QStringLiteral("insert into PersonJob (PersonKey, TaskKey, Company, DateFrom, DateTo, JobHours, ActRate, "
                            "EstJobHours, EstRate) values (%1, %2, 0, '%3', '%3', %4, %5, %6, %7)")
                 .arg(Person)
                 .arg(Task)
                 .arg(from)
                 .arg(hours)
                 .arg(rate)
                 .arg(estHours)
                 .arg(estRate));
    }
    DataStatus storeInUnit(const PendingWorkRows &rows)
    {
        DataGateway::Transaction unit(*m_gw);
        DataStatus st = unit.status();
        if (st)
            st = rows.store(*m_gw, User);
        if (st)
            st = unit.commit();
        return st;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_db.create(QStringLiteral("work")).isEmpty());
        m_gw = m_db.gatewayFor(m_engine);
        if (!m_gw)
            QSKIP("no test PostgreSQL server");
        exec("insert into Person (FirstName, LastName, HourlyRate) values ('Ann', 'Lee', 22.5)");
        exec("insert into Material (MaterialName, Cost) values ('Brick', 0.75)");
        exec("insert into Task (TskName) values ('Wall')");
        exec("insert into Task (TskName) values ('Roof')");
    }
    void cleanupTestCase()
    {
        m_gw.reset();
        m_db.drop();
    }
    void init()
    {
        exec("delete from PersonJob");
        exec("delete from MaterialAction");
    }

    // The dialog's grid read back: zero rows dropped, a period typed
    // backwards turned round, a missing date is today; the totals of the
    // rows kept.
    void dialogRows_data()
    {
        QTest::addColumn<QVector<QStringList>>("cells");
        QTest::addColumn<int>("kept");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("average");
        QTest::newRow("10h@20 + 30h@40") << QVector<QStringList>{{"", day(1), day(1), "10", "20"},
                                                                 {"", day(2), day(2), "30", "40"},
                                                                 {"", day(3), day(3), "", ""}}
                                         << 2 << 40.0 << 35.0;
        QTest::newRow("zero rows dropped") << QVector<QStringList>{{"", day(1), day(1), "0", "20"},
                                                                   {"", day(2), day(2), "abc", "40"}}
                                           << 0 << 0.0 << 7.0;
        QTest::newRow("halves to even") << QVector<QStringList>{{"", day(1), day(1), "1", "0.125"},
                                                                {"", day(1), day(1), "1", "0.125"}}
                                        << 2 << 2.0 << 0.12;
    }
    void dialogRows()
    {
        QFETCH(QVector<QStringList>, cells);
        QFETCH(int, kept);
        const WorkRows rows = WorkDetailRows::fromCells(WorkRowKind::JobActual, cells, {}, QDate(2024, 6, 9));
        QCOMPARE(rows.size(), kept);
        const WorkTotals totals = WorkTotals::of(rows);
        QTEST(totals.quantity, "total");
        QTEST(totals.averageRate(7.0), "average");
    }

    void dialogRowsDates()
    {
        const WorkRows rows = WorkDetailRows::fromCells(
            WorkRowKind::JobActual, {{"", day(8), day(4), "3", "1"}, {"", "", "x", "2", "1"}}, {}, QDate(2024, 6, 9));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].from.date(), QDate(2024, 6, 4));
        QCOMPARE(rows[0].to.date(), QDate(2024, 6, 8));
        QCOMPARE(rows[1].from.date(), QDate(2024, 6, 9));
        QCOMPARE(rows[1].to.date(), QDate(2024, 6, 9));
        // A row shown again with its day unchanged keeps its stored time.
        WorkRow stored;
        stored.key = 42;
        stored.from = QDateTime(QDate(2024, 6, 3), QTime(8, 0));
        stored.to = QDateTime(QDate(2024, 6, 3), QTime(17, 0));
        stored.quantity = 9;
        const WorkRows again = WorkDetailRows::fromCells(
            WorkRowKind::JobActual, {WorkDetailRows::cells(WorkRowKind::JobActual, stored)}, {stored}, QDate(2024, 6, 9));
        QCOMPARE(again.size(), 1);
        QVERIFY(again[0].sameValues(stored));
        QCOMPARE(again[0].key, 42);
    }

    // Material used is stored negative and comes back positive.
    void materialSign()
    {
        PendingWorkRows pending;
        PendingRowSet &set = pending.set(WorkRowKind::MaterialActual);
        WorkRows rows;
        QVERIFY(set.load(*m_gw, Task, Material, &rows).ok);
        QVERIFY(rows.isEmpty());
        set.replace(Task, Material,
                    WorkDetailRows::fromCells(WorkRowKind::MaterialActual, {{"", day(5), "5", "0.75"}}, rows, QDate()));
        QVERIFY(storeInUnit(pending).ok);
        const auto stored = select("select Quantity, Price, EstQuantity, Company from MaterialAction");
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored[0][0].toDouble(), -5.0);
        QCOMPARE(stored[0][1].toDouble(), 0.75);
        QCOMPARE(stored[0][2].toDouble(), 0.0);

        PendingWorkRows reopened;
        QVERIFY(reopened.set(WorkRowKind::MaterialActual).load(*m_gw, Task, Material, &rows).ok);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].quantity, 5.0);
    }

    // Rows are written back by key: a kept row keeps its key and is updated
    // in place, a zeroed one deleted, a new one inserted; the estimate rows
    // of the same pair are left alone.
    void storeByKey()
    {
        addJob(8, 20, 0, 0);
        addJob(4, 20, 0, 0);
        addJob(0, 0, 16, 25);
        const auto keys = select("select PKey from PersonJob where JobHours<>0 order by PKey");
        PendingWorkRows pending;
        PendingRowSet &set = pending.set(WorkRowKind::JobActual);
        WorkRows rows;
        QVERIFY(set.load(*m_gw, Task, Person, &rows).ok);
        QCOMPARE(rows.size(), 2);
        rows[0].quantity = 6;   // changed
        rows[1].quantity = 0;   // removed
        WorkRow added;
        added.from = added.to = QDateTime(QDate(2024, 6, 7), QTime(0, 0));
        added.quantity = 3;
        added.rate = 30;
        rows << added;
        set.replace(Task, Person, rows);
        QVERIFY(storeInUnit(pending).ok);

        const auto actual = select("select PKey, JobHours, ActRate, UserRecord from PersonJob where JobHours<>0 order by PKey");
        QCOMPARE(actual.size(), 2);
        QCOMPARE(actual[0][0], keys[0][0]);
        QCOMPARE(actual[0][1].toDouble(), 6.0);
        QCOMPARE(actual[0][3].toInt(), User);
        QCOMPARE(actual[1][1].toDouble(), 3.0);
        QCOMPARE(select("select EstJobHours, EstRate from PersonJob where EstJobHours<>0").size(), 1);
    }

    // A line removed from the job grid without the dialog ever opened:
    // every stored row of the pair goes, planned and done.
    void clearUnreadPair()
    {
        addJob(8, 20, 0, 0);
        addJob(0, 0, 16, 25);
        PendingWorkRows pending;
        pending.clearPair(false, Task, Person);
        QVERIFY(storeInUnit(pending).ok);
        QCOMPARE(select("select PKey from PersonJob").size(), 0);
    }

    // A unit rolled back leaves the sets as they were: storing again writes
    // one copy of each new row, not two.
    void storeAgainAfterRollback()
    {
        PendingWorkRows pending;
        WorkRow r;
        r.from = r.to = QDateTime(QDate(2024, 6, 7), QTime(0, 0));
        r.quantity = 2;
        pending.set(WorkRowKind::JobEstimate).replace(Task, Person, {r});
        {
            DataGateway::Transaction unit(*m_gw);
            QVERIFY(pending.store(*m_gw, User).ok);
        }
        QCOMPARE(select("select PKey from PersonJob").size(), 0);
        QVERIFY(storeInUnit(pending).ok);
        QCOMPARE(select("select EstJobHours from PersonJob").size(), 1);
    }

    // Two windows: each stores its own pairs; the second one touching a pair
    // the first changed meanwhile is told, and writes nothing.
    void twoWindows()
    {
        addJob(8, 20, 0, 0);
        PendingWorkRows taskEditor;
        PendingWorkRows personEditor;
        WorkRows a, b;
        QVERIFY(taskEditor.set(WorkRowKind::JobActual).load(*m_gw, Task, Person, &a).ok);
        QVERIFY(personEditor.set(WorkRowKind::JobActual).load(*m_gw, Task, Person, &b).ok);
        WorkRow other;
        other.from = other.to = QDateTime(QDate(2024, 6, 7), QTime(0, 0));
        other.quantity = 5;
        personEditor.set(WorkRowKind::JobActual).replace(OtherTask, Person, {other});
        a[0].quantity = 10;
        taskEditor.set(WorkRowKind::JobActual).replace(Task, Person, a);
        b[0].quantity = 12;
        personEditor.set(WorkRowKind::JobActual).replace(Task, Person, b);

        QVERIFY(storeInUnit(taskEditor).ok);
        const DataStatus st = storeInUnit(personEditor);
        QVERIFY(!st.ok);
        QCOMPARE(st.number, DataErrorCode::UpdateConflict);
        QCOMPARE(select("select JobHours from PersonJob where TaskKey=1")[0][0].toDouble(), 10.0);
        QCOMPARE(select("select PKey from PersonJob where TaskKey=2").size(), 0);

        // Without the clash, both windows' rows are stored.
        personEditor.set(WorkRowKind::JobActual).reset();
        personEditor.set(WorkRowKind::JobActual).replace(OtherTask, Person, {other});
        QVERIFY(storeInUnit(personEditor).ok);
        QCOMPARE(select("select JobHours from PersonJob order by TaskKey").size(), 2);
    }

    // Material rows of a document are shown and counted, never changed here.
    void documentRowsStay()
    {
        exec("insert into MaterialAction (MaterialKey, TaskKey, Company, DocumentKey, DateAct, Quantity, Price, "
             "EstQuantity, EstPrice) values (1, 1, 0, 9, '2024-06-01 00:00:00', -4, 2, 0, 0)");
        PendingWorkRows pending;
        PendingRowSet &set = pending.set(WorkRowKind::MaterialActual);
        WorkRows rows;
        QVERIFY(set.load(*m_gw, Task, Material, &rows).ok);
        QCOMPARE(rows.size(), 1);
        QVERIFY(rows[0].readOnly);
        rows[0].quantity = 1;
        set.replace(Task, Material, rows);
        pending.clearPair(true, Task, Material);
        QVERIFY(storeInUnit(pending).ok);
        const auto stored = select("select Quantity, DocumentKey from MaterialAction");
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored[0][0].toDouble(), -4.0);
    }

    void lookups()
    {
        QCOMPARE(WorkLookups::personHourlyRate(*m_gw, Person), 22.5);
        QCOMPARE(WorkLookups::personHourlyRate(*m_gw, 0), 0.0);
        QCOMPARE(WorkLookups::personHourlyRate(*m_gw, 999), 0.0);
        QCOMPARE(WorkLookups::materialUnitCost(*m_gw, Material), 0.75);
    }
};

// Every case on SQLite, then on PostgreSQL when the test server runs.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int failed = 0;
    for (const char *engine : {"sqlite", "postgres"}) {
        TestPendingWorkRows test{QString::fromLatin1(engine)};
        failed += QTest::qExec(&test, argc, argv);
    }
    return failed;
}
#include "tst_PendingWorkRows.moc"
