// Writing statements run straight on SQLite store what the Qt driver
// stores, fail as it fails, and follow the schema.
#include "core/data/SqlSupport.h"
#include "core/data/SqliteWrites.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace tess;

class tst_SqliteWrites : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Connection named "writes" on a file in m_dir; it is opened once in initTestCase and shared
    // by every test in order.
    QSqlDatabase m_db;

    // Runs sql and returns the first column of the first row, or an invalid QVariant if the query
    // fails or yields no row.
    QVariant scalar(const QString &sql)
    {
        QSqlQuery q(m_db);
        if (!q.exec(sql) || !q.next())
            return QVariant();
        return q.value(0);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writes"));
        m_db.setDatabaseName(m_dir.filePath(QStringLiteral("writes.db")));
        QVERIFY(m_db.open());
        // sqliteHandle must yield the SQLite handle that every SqliteWrites::run below receives.
        QVERIFY(sqliteHandle(m_db));
        QSqlQuery q(m_db);
        // V compares without case, and N is held below 1000 by a CHECK that failsAsTheDriverFails
        // breaks with 5000.
        QVERIFY(q.exec(QStringLiteral("create table T (PKey INTEGER PRIMARY KEY AUTOINCREMENT, Via TEXT, "
                                      "V TEXT COLLATE NOCASE, N INTEGER CHECK (N IS NULL OR N < 1000))")));
    }

    void cleanupTestCase()
    {
        m_db.close();
        // m_db is reset so that no copy of the connection remains when it is removed.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("writes"));
    }

    void storesWhatTheDriverStores_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("int") << QVariant(42);
        QTest::newRow("bool") << QVariant(true);
        QTest::newRow("double") << QVariant(2.5);
        QTest::newRow("long long") << QVariant(qint64(1) << 40);
        QTest::newRow("unsigned") << QVariant(4000000000u);
        QTest::newRow("unsigned long long") << QVariant(quint64(7));
        QTest::newRow("float") << QVariant(1.25f);
        QTest::newRow("text") << QVariant(QStringLiteral("Ärger ☃ \"quoted\""));
        QTest::newRow("empty text") << QVariant(QStringLiteral(""));
        QTest::newRow("null text") << QVariant(QString());
        QTest::newRow("bytes") << QVariant(QByteArray("\0\1\2", 3));
        QTest::newRow("null bytes") << QVariant(QByteArray());
        QTest::newRow("date and time") << QVariant(QDateTime(QDate(2026, 3, 3), QTime(10, 15, 0, 250)));
        QTest::newRow("null date") << QVariant(QDateTime());
        QTest::newRow("invalid") << QVariant();
    }

    // Each row inserts the same value once through the Qt driver and once through SqliteWrites,
    // then compares typeof and quote of both. So the storage class and exact stored value must
    // match, not just a converted value.
    void storesWhatTheDriverStores()
    {
        QFETCH(QVariant, value);
        QSqlQuery q(m_db);
        // The table is emptied first so that each Via label matches exactly one row.
        QVERIFY(q.exec(QStringLiteral("delete from T")));
        QVERIFY(q.prepare(QStringLiteral("insert into T (Via, V) values ('driver', ?)")));
        q.bindValue(0, value);
        QVERIFY(q.exec());
        SqliteWrites writes;
        SqliteWrites::Outcome out;
        QVERIFY(writes.run(sqliteHandle(m_db), QStringLiteral("insert into T (Via, V) values ('engine', ?)"), {value}, &out));
        QCOMPARE(out.changes, 1);
        // The engine row is inserted last, so its insertId must be the largest key.
        QCOMPARE(out.insertId.toLongLong(), scalar(QStringLiteral("select max(PKey) from T")).toLongLong());
        QCOMPARE(scalar(QStringLiteral("select typeof(V) || ':' || quote(V) from T where Via = 'engine'")),
                 scalar(QStringLiteral("select typeof(V) || ':' || quote(V) from T where Via = 'driver'")));
    }

    void failsAsTheDriverFails()
    {
        const QString sql = QStringLiteral("insert into T (Via, N) values (?, ?)");
        QSqlQuery q(m_db);
        QVERIFY(q.prepare(sql));
        q.bindValue(0, QStringLiteral("driver"));
        q.bindValue(1, 5000);
        QVERIFY(!q.exec());
        SqliteWrites writes;
        SqliteWrites::Outcome out;
        QVERIFY(!writes.run(sqliteHandle(m_db), sql, {QStringLiteral("engine"), 5000}, &out));
        // Both errors pass through statusFromError, so the engine's error must yield the same
        // number and description as the driver's.
        const DataStatus engine = statusFromError(out.error, DataErrorCode::CommandFailed);
        const DataStatus driver = statusFromError(q.lastError(), DataErrorCode::CommandFailed);
        QCOMPARE(engine.number, driver.number);
        QCOMPARE(engine.description, driver.description);
        // Too few values, a statement that does not compile: failures, and
        // the kept statement still runs afterwards.
        QVERIFY(!writes.run(sqliteHandle(m_db), sql, {QStringLiteral("engine")}, &out));
        // A missing value makes run fail with a valid error rather than bind null.
        QVERIFY(out.error.isValid());
        QVERIFY(!writes.run(sqliteHandle(m_db), QStringLiteral("insert into Nowhere values (?)"), {1}, &out));
        QVERIFY(out.error.databaseText().contains(QLatin1String("Nowhere")));
        // After these failures, the same SqliteWrites runs the earlier text with a valid N; one
        // row with N = 5 shows that it still works.
        QVERIFY(writes.run(sqliteHandle(m_db), sql, {QStringLiteral("engine"), 5}, &out));
        QCOMPARE(scalar(QStringLiteral("select count(*) from T where N = 5")).toInt(), 1);
    }

    void keptStatementsFollowTheSchema()
    {
        SqliteWrites writes;
        SqliteWrites::Outcome out;
        const QString update = QStringLiteral("update T set N = ? where Via = ?");
        QVERIFY(writes.run(sqliteHandle(m_db), QStringLiteral("insert into T (Via) values (?)"), {QStringLiteral("kept")}, &out));
        QVERIFY(writes.run(sqliteHandle(m_db), update, {1, QStringLiteral("kept")}, &out));
        QCOMPARE(out.changes, 1);
        // Two distinct statement texts have been run, and two statements are kept.
        QCOMPARE(writes.size(), 2);
        // The kept statements hold no lock: the schema can change, and they
        // run on the new one.
        QSqlQuery q(m_db);
        QVERIFY2(q.exec(QStringLiteral("alter table T add column Extra INTEGER default 7")), qPrintable(q.lastError().text()));
        QVERIFY(writes.run(sqliteHandle(m_db), update, {2, QStringLiteral("kept")}, &out));
        // The update runs on the changed schema: N = 2 plus the default Extra of 7 gives 9.
        QCOMPARE(scalar(QStringLiteral("select N + Extra from T where Via = 'kept'")).toInt(), 9);
        // An update that matches no row still succeeds and reports zero changes.
        QVERIFY(writes.run(sqliteHandle(m_db), update, {3, QStringLiteral("nobody")}, &out));
        QCOMPARE(out.changes, 0);
        // clear drops every kept statement.
        writes.clear();
        QCOMPARE(writes.size(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_SqliteWrites)
#include "tst_SqliteWrites.moc"
