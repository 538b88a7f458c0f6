// The change log's triggers on both engines: who wrote what, an older
// database brought up, the old rows trimmed, one notification a transaction.
#include "EngineTestCase.h"

#include "core/live/ChangeAuthor.h"
#include "core/live/ChangeLogTable.h"
#include "core/schema/ChangeLogSchema.h"

#include <QSignalSpy>
#include <QSqlDriver>

using namespace tess;

// runOnEveryEngine at the bottom runs the whole class once per engine. m_engine names the engine
// of the current run, and pg() picks the PostgreSQL form of the SQL.
class TestChangeLog : public EngineTestCase
{
    Q_OBJECT
public:
    explicit TestChangeLog(QString engine) : EngineTestCase(std::move(engine)) {}

private:
    bool pg() const { return m_engine == u"postgres"; }
    QSqlDatabase db() { return m_gateway->database(); }
    // Gives an SQL expression for the local time a number of days ago, used as ChangedAt in
    // hand-written log rows. For example, 2 on PostgreSQL gives localtimestamp - interval '2
    // days'.
    QString dateSql(int daysAgo) const
    {
        return pg() ? QStringLiteral("localtimestamp - interval '%1 days'").arg(daysAgo)
                    : QStringLiteral("datetime('now', 'localtime', '-%1 days')").arg(daysAgo);
    }

private slots:
    void initTestCase() { ENGINE_TEST_OPEN("live_log"); }
    void cleanupTestCase() { closeDatabase(); }
    // Emptying ChangeLog before each test lets every test count from zero rows and read the log
    // from seq 0.
    void init() { exec("delete from ChangeLog"); }

    // One table each of the main, group and lookup kinds, so triggers on every kind of table are
    // covered.
    void triggersLogEveryWrite_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QString>("update");
        QTest::newRow("main") << "Company" << "insert into Company (CompanyName) values ('Acme')"
                              << "update Company set CompanyName = 'Acme Ltd'";
        QTest::newRow("group") << "TaskGroup" << "insert into TaskGroup (GroupName, Parent) values ('Site', 0)"
                               << "update TaskGroup set GroupName = 'Yard'";
        QTest::newRow("lookup") << "Priority" << "insert into Priority (PriorityDesc) values ('Urgent')"
                                << "update Priority set PriorityDesc = 'Now' where PriorityDesc = 'Urgent'";
    }
    void triggersLogEveryWrite()
    {
        QFETCH(QString, table);
        QFETCH(QString, insert);
        QFETCH(QString, update);
        QSqlDatabase d = db();
        // The author and origin set on this connection are what the triggers copy into each row,
        // as the loop below checks.
        QVERIFY(ChangeAuthor::set(d, "mary", "00c0ffee00c0ffee"));
        const QString key = Schema::keyColumn(table);
        // Two seconds of slack on each side let ChangedAt pass the check despite clock
        // granularity.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
        exec(insert);
        // The highest key after the insert is taken to be the new row. The update and the delete
        // below must hit that same key.
        const qint64 made = scalar(QStringLiteral("select max(%1) from %2").arg(key, table)).toLongLong();
        exec(update);
        exec(QStringLiteral("delete from %1 where %2 = %3").arg(table, key).arg(made));

        const ChangeEntries rows = ChangeLogTable::readAfter(d, 0);
        // Exactly three rows are expected: insert, update and delete. The update of Company and
        // TaskGroup has no where clause, so any other row in the table would add more rows.
        QCOMPARE(rows.size(), 3);
        const QList<ChangeKind> kinds{ChangeKind::Insert, ChangeKind::Update, ChangeKind::Delete};
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(rows[i].table, table);
            QCOMPARE(rows[i].key, made);
            QCOMPARE(rows[i].kind, kinds[i]);
            QCOMPARE(rows[i].user, QStringLiteral("mary"));
            QCOMPARE(rows[i].origin, QStringLiteral("00c0ffee00c0ffee"));
            QVERIFY2(rows[i].at >= before && rows[i].at <= QDateTime::currentDateTime().addSecs(2),
                     qPrintable(rows[i].at.toString(Qt::ISODate)));
            // Seq grows strictly, so readers can resume after the last seq they saw.
            if (i > 0)
                QVERIFY(rows[i].seq > rows[i - 1].seq);
        }
        // lastSeq is the newest row's seq, and readAfter excludes the seq it is given, so reading
        // after the last row gives nothing.
        QCOMPARE(ChangeLogTable::lastSeq(d), rows.last().seq);
        QVERIFY(ChangeLogTable::readAfter(d, rows.last().seq).isEmpty());
    }

    // A connection nobody named (another tool: no functions of ours on it)
    // writes as well, anonymously.
    void unnamedWriterLogsWithoutAuthor()
    {
        // A second connection on the same settings, on which ChangeAuthor::set is never called.
        // Its write is still logged, with an empty user and origin.
        auto other = EngineDatabases::gateway(pg() ? m_dbs.pg : m_dbs.sqlite);
        QVERIFY(EngineDatabases::execError(*other, "insert into Priority (PriorityDesc) values ('Later')").isEmpty());
        QSqlDatabase d = db();
        const ChangeEntries rows = ChangeLogTable::readAfter(d, 0);
        QCOMPARE(rows.size(), 1);
        QVERIFY(rows[0].user.isEmpty());
        QVERIFY(rows[0].origin.isEmpty());
    }

    // A database of version 2 (no change log) gets it and keeps its rows.
    void ensureBringsAnOlderDatabaseUp()
    {
        QSqlDatabase d = db();
        // Dropping the change log objects, and on SQLite setting user_version to 2, makes the
        // database look like version 2 before ensure runs.
        for (const QString &s : ChangeLogSchema::dropStatements(pg() ? Schema::Engine::PostgreSQL : Schema::Engine::SQLite))
            exec(s);
        if (!pg())
            exec("PRAGMA user_version = 2");
        QVERIFY(!ChangeLogSchema::exists(d));
        exec("insert into Company (CompanyName) values ('Kept')");
        const int companies = count("Company");

        // ensure must create the log without touching existing data. A second call on a database
        // that is already up to date must also succeed.
        QVERIFY(ChangeLogTable::ensure(d));
        QVERIFY(ChangeLogTable::ensure(d)); // again: nothing to do
        QVERIFY(ChangeLogSchema::exists(d));
        QCOMPARE(count("Company"), companies);
        QCOMPARE(count("Company where CompanyName = 'Kept'"), 1);
        if (!pg())
            QCOMPARE(scalar("PRAGMA user_version").toInt(), ChangeLogSchema::SinceVersion);
        exec("update Company set CompanyName = 'Still kept' where CompanyName = 'Kept'");
        // The update made after ensure is logged, so the triggers ensure created are working.
        QCOMPARE(count("ChangeLog where TableName = 'Company' and ChangeKind = 2"), 1);
    }

    // Every TrimEvery-th row takes the rows older than a day away, and only those.
    void oldRowsAreTrimmed()
    {
        // Worked case with TrimEvery = 100: rows 197 and 198 are two days old and 199 is from
        // today. The next write is logged as 200, a multiple of 100, and trims the two old rows,
        // leaving 199 and 200.
        const int every = ChangeLogSchema::TrimEvery;
        exec(QStringLiteral("insert into ChangeLog (Seq, TableName, RecordKey, ChangeKind, ChangedAt) values "
                            "(%1, 'Task', 1, 2, %3), (%2, 'Task', 2, 2, %3)")
                 .arg(2 * every - 3).arg(2 * every - 2).arg(dateSql(2)));
        exec(QStringLiteral("insert into ChangeLog (Seq, TableName, RecordKey, ChangeKind, ChangedAt) values "
                            "(%1, 'Task', 3, 2, %2)").arg(2 * every - 1).arg(dateSql(0)));
        // An explicit Seq does not move PostgreSQL's serial sequence, so setval makes the next
        // value 2 * every. On SQLite, the following insert gets that Seq without such a step.
        if (pg())
            exec(QStringLiteral("select setval(pg_get_serial_sequence('changelog', 'seq'), %1)").arg(2 * every - 1));
        exec("insert into Priority (PriorityDesc) values ('Soon')"); // logged as Seq 2 * every
        QSqlDatabase d = db();
        const ChangeEntries rows = ChangeLogTable::readAfter(d, 0);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].seq, qint64(2 * every - 1));
        QCOMPARE(rows[1].seq, qint64(2 * every));
        QCOMPARE(rows[1].table, QStringLiteral("Priority"));
    }

    // A transaction of many rows notifies once, at its commit, with its newest row.
    void oneNotificationPerTransaction()
    {
        // Only PostgreSQL has notifications.
        if (!pg())
            QSKIP("notifications are PostgreSQL's");
        // The listener is a separate connection, because it must hear what the test connection
        // commits.
        auto listener = EngineDatabases::gateway(m_dbs.pg);
        QSqlDriver *driver = listener->database().driver();
        QVERIFY(driver->subscribeToNotification(ChangeLogSchema::channel()));
        QSignalSpy heard(driver, &QSqlDriver::notification);
        // 300 inserts and an update of those 300 rows give 600 log rows in one transaction,
        // checked at the end.
        exec("begin");
        for (int i = 0; i < 300; ++i)
            exec(QStringLiteral("insert into Priority (PriorityDesc) values ('P%1')").arg(i));
        exec("update Priority set PriorityDesc = PriorityDesc || '!' where PriorityDesc like 'P%'");
        // The wait gives a notification time to arrive before the commit, so the zero below is
        // meaningful.
        QTest::qWait(200);
        QCOMPARE(heard.size(), 0); // nothing before the commit
        exec("commit");
        // QTRY waits for the one notification. The further wait shows that no second one follows.
        QTRY_COMPARE(heard.size(), 1);
        QTest::qWait(300);
        QCOMPARE(heard.size(), 1);
        // The third argument of QSqlDriver::notification is the payload, which must carry the
        // newest Seq written.
        QCOMPARE(heard[0][2].toString().toLongLong(), scalar("select max(Seq) from ChangeLog").toLongLong());
        QCOMPARE(count("ChangeLog"), 600);
    }
};

// Builds and runs one test object per engine and returns the combined result.
int main(int argc, char **argv) { return runOnEveryEngine<TestChangeLog>(argc, argv); }

#include "tst_ChangeLog.moc"
