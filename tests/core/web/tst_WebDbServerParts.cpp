// Pieces of the web database server that need no database: the logon
// throttle's table, the route patterns, the command line.
#include "server/ChangeVisibility.h"
#include "server/DatabaseWorkers.h"
#include "server/LoginThrottle.h"
#include "server/SqliteReadGuard.h"
#include "server/WebDbConfig.h"
#include "server/WriteAuthor.h"

#include <sqlite3.h>

#include <QTemporaryDir>
#include <QFile>
#include <QTest>

#include <QThread>

#include <mutex>
#include <semaphore>
#include <thread>

using namespace tess;

// Test fixture whose m_now is a fake millisecond clock: a throttle built with a lambda that
// captures this reads it on every call, so a test moves time by adding to m_now instead of
// sleeping.
class TestWebDbServerParts : public QObject
{
    Q_OBJECT

    qint64 m_now = 1'000'000;
    // Builds a throttle with room for capacity entries that reads the fixture's clock; the lambda
    // captures this, so the throttle must not outlive the fixture.
    LoginThrottle throttle(int capacity = 1000)
    {
        return LoginThrottle(capacity, [this] { return m_now; });
    }

private slots:
    // Qt Test calls init before each test function, so every test starts at the same clock reading
    // and waits worked out in one test cannot carry into the next.
    void init() { m_now = 1'000'000; }

    void databaseWorkTakesItsTurnInArrivalOrder()
    {
        // One worker, held by a first job; three more arrive one after
        // another and must run in that order once it is free.
        DatabaseWorkers workers(1);
        std::binary_semaphore release(0);
        std::mutex mutex;
        QStringList ran;
        // The first job blocks on release and holds the only worker until the main thread lets it
        // go.
        std::thread first([&] { workers.run([&] { release.acquire(); }); });
        // The 50 ms pauses give each thread time to reach run before the next one starts, so the
        // arrival order is b, c, d; the test relies on this timing.
        QThread::msleep(50);
        std::vector<std::thread> later;
        for (const QString name : {QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}) {
            // name is captured by value because the loop variable changes, and ran is filled under
            // the mutex because the jobs run on other threads.
            later.emplace_back([&, name] {
                workers.run([&, name] {
                    std::lock_guard lock(mutex);
                    ran << name;
                });
            });
            QThread::msleep(50);
        }
        // The worker is still held by the first job, so none of the three queued jobs may have run
        // yet.
        QVERIFY(ran.isEmpty());
        // Letting the first job finish frees the worker, which must then take the queued jobs in
        // the order they arrived.
        release.release();
        first.join();
        for (auto &t : later)
            t.join();
        QCOMPARE(ran, QStringList({"b", "c", "d"}));
        // A job's exception reaches the one who handed it in.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, workers.run([] { throw std::runtime_error("x"); }));
    }

    // Checks two rules of the work queue: no user holds more workers than its share even while one
    // is free, and a job on the Logon lane passes User jobs already waiting.
    void oneUserHoldsAtMostItsShareAndLogonsGoFirst()
    {
        using Lane = DatabaseWorkers::Lane;
        std::mutex mutex;
        QStringList ran;
        const auto note = [&](const QString &name) {
            std::lock_guard lock(mutex);
            ran << name;
        };
        {
            // Two workers, one each per user: user 1's second job waits
            // although a worker is free, user 2's runs on it at once.
            DatabaseWorkers workers(2, 1);
            std::binary_semaphore release(0);
            // User 1's first job takes one worker and keeps it until release.
            std::thread holder([&] { workers.run([&] { release.acquire(); }, Lane::User, 1); });
            QThread::msleep(50);
            // User 1's second job finds a free worker but is over its share, so it must wait.
            std::thread second([&] { workers.run([&] { note("user 1 again"); }, Lane::User, 1); });
            QThread::msleep(50);
            // run returns only after the job has finished, so once it returns "user 2" is in ran
            // and "user 1 again" must not be.
            workers.run([&] { note("user 2"); }, Lane::User, 2);
            QCOMPARE(ran, QStringList({"user 2"}));
            release.release();
            holder.join();
            second.join();
            // Freeing user 1's first job lets its second job run, so it comes after user 2.
            QCOMPARE(ran, QStringList({"user 2", "user 1 again"}));
        }
        ran.clear();
        {
            // One worker, busy: a logon that arrives last runs first.
            DatabaseWorkers workers(1, 2);
            std::binary_semaphore release(0);
            std::vector<std::thread> jobs;
            jobs.emplace_back([&] { workers.run([&] { release.acquire(); }, Lane::User, 1); });
            QThread::msleep(50);
            // "read" is queued before "logon", both for user 3, so only the lane can explain why
            // logon runs first.
            for (const auto &[name, lane] : {std::pair{QStringLiteral("read"), Lane::User},
                                             std::pair{QStringLiteral("logon"), Lane::Logon}}) {
                jobs.emplace_back([&, name, lane] { workers.run([&, name] { note(name); }, lane, 3); });
                QThread::msleep(50);
            }
            release.release();
            for (auto &t : jobs)
                t.join();
            // The logon ran before the read although it arrived 50 ms later.
            QCOMPARE(ran, QStringList({"logon", "read"}));
        }
    }

    // Traces the backoff: one failure closes both the name and the address for 250 ms, a second
    // failure makes it 500 ms, and twelve failures in all stop at 8000 ms, so the wait doubles
    // from 250 up to that ceiling.
    void failureClosesNameAndAddressForAWhile()
    {
        LoginThrottle t(1000, [this] { return m_now; });
        QCOMPARE(t.waitMs("ann", "10.0.0.1"), 0);
        t.failed("ann", "10.0.0.1");
        // The name is matched without regard to case and counts whatever address it comes from.
        QCOMPARE(t.waitMs("ANN", "10.0.0.9"), 250);  // the name, from anywhere, in any case
        QCOMPARE(t.waitMs("bob", "10.0.0.1"), 250);  // the address, for any name
        QCOMPARE(t.waitMs("bob", "10.0.0.9"), 0);
        // Exactly 250 ms later the wait has run out and the next try is allowed again.
        m_now += 250;
        QCOMPARE(t.waitMs("ann", "10.0.0.1"), 0);
        t.failed("ann", "10.0.0.1");
        QCOMPARE(t.waitMs("ann", "10.0.0.1"), 500);
        for (int i = 0; i < 10; ++i)
            t.failed("ann", "10.0.0.1");
        QCOMPARE(t.waitMs("ann", "10.0.0.1"), 8000);
        // 601 seconds is just over ten minutes with no failure, after which both counts are
        // forgotten and a new failure starts again at 250 ms.
        m_now += 601 * 1000; // ten quiet minutes forget everything
        QCOMPARE(t.waitMs("ann", "10.0.0.1"), 0);
        t.failed("ann", "10.0.0.1");
        QCOMPARE(t.waitMs("ann", "10.0.0.1"), 250);
    }

    void successClearsOnlyItsOwnName()
    {
        LoginThrottle t(1000, [this] { return m_now; });
        for (int i = 0; i < 4; ++i)
            t.failed("admin", "10.0.0.1");
        t.failed("ann", "10.0.0.1");
        // Moving on 8000 ms lets any earlier wait run out, so later waits come only from the
        // counts.
        m_now += 8000;
        t.succeeded("ann"); // the guesser knows ann's password
        t.failed("admin", "10.0.0.1");
        // ann's success does not reset admin: this is admin's fifth failure, 250 doubled four
        // times gives 4000 ms, asked from another address so only the name counts.
        QCOMPARE(t.waitMs("admin", "10.0.0.2"), 4000); // the fifth failure counts on
        // The address now has six failures, so even a name that was never tried from it waits
        // longer than a first failure would.
        QVERIFY(t.waitMs("zed", "10.0.0.1") > 250); // the address keeps its count
        QCOMPARE(t.waitMs("ann", "10.0.0.2"), 0);
    }

    // A table of 100 entries gets 500 new names and addresses, each one tick later than the last,
    // so oldest is well defined; admin fails again every tenth round and stays among the newest.
    void fullTableEvictsTheOldestNotEverything()
    {
        LoginThrottle t(100, [this] { return m_now; });
        for (int i = 0; i < 5; ++i)
            t.failed("admin", "10.0.0.1");
        for (int i = 0; i < 500; ++i) {
            ++m_now;
            t.failed(QStringLiteral("n%1").arg(i), QStringLiteral("10.1.%1.%2").arg(i / 200).arg(i % 200));
            if (i % 10 == 0)
                t.failed("admin", "10.0.0.1"); // still failing: stays in the table
        }
        QVERIFY(t.size() <= 100);
        // admin still waits when asked from an unseen address, so its name entry stayed in the
        // table.
        QVERIFY(t.waitMs("admin", "10.9.9.9") > 0);
        // n0 was the oldest entry and was pushed out, so it is free again.
        QCOMPARE(t.waitMs("n0", "10.9.9.9"), 0); // the oldest made room
    }

    // One row puts a password in --pg and the other in --pg-read, the second quoted with a space
    // in it, so both options and both forms are refused.
    void passwordOnTheCommandLineIsRefused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("--pg") << QStringList{"--pg", "host=h dbname=d user=u password=secret", "--pg-read", "dbname=d user=r"};
        QTest::newRow("--pg-read") << QStringList{"--pg", "dbname=d user=u", "--pg-read", "dbname=d user=r password='x y'"};
    }
    // The error must point to libpq's PGPASSWORD variable and pgpass file and must not repeat the
    // password it found.
    void passwordOnTheCommandLineIsRefused()
    {
        QFETCH(QStringList, args);
        WebDbConfig c;
        const QString error = c.parse(args);
        QVERIFY(error.contains(QLatin1String("PGPASSWORD")));
        QVERIFY(error.contains(QLatin1String("pgpass")));
        QVERIFY(!error.contains(QLatin1String("secret")));
    }

    // An error about an option read from the configuration file names the
    // file and its line.
    void configFileErrorsNameTheirLine_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bad value") << "listen=127.0.0.1:9\n# workers\nworkers=many\n" << ", line 3: --workers needs";
        QTest::newRow("missing database") << "\nsqlite=/nowhere/office.db\n" << ", line 2: The database file";
        QTest::newRow("password") << "pg=dbname=d user=u password=secret\npg-read=dbname=d user=r\n"
                                  << ", line 1: No password";
        QTest::newRow("unreadable key") << "sqlite=%1\ntls-cert=%1\ntls-key=/nowhere/key.pem\n"
                                        << ", line 3: The file \"/nowhere/key.pem\" cannot be read.";
    }
    void configFileErrorsNameTheirLine()
    {
        QFETCH(QString, lines);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("webdb.conf"));
        const QString existing = dir.filePath(QStringLiteral("office.db"));
        // The database file is created empty; only the configuration file gets the row's text.
        for (const QString &name : {file, existing}) {
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (name == file)
                f.write(QString(lines).replace(QLatin1String("%1"), existing).toUtf8());
        }
        WebDbConfig c;
        const QString error = c.parse({"--config", file});
        // The error must begin with the configuration file's path followed by the line text;
        // QVERIFY2 prints the error when it does not.
        QVERIFY2(error.startsWith(file + expected), qPrintable(error));
        QVERIFY(!error.contains(QLatin1String("secret")));
    }

    // --pg on its own is refused for lacking --pg-read; with both, the options are read into
    // fields, and --max-answer-mb 5 becomes 5 × 1024 × 1024 = 5242880 bytes.
    void postgresNeedsTheReadRole()
    {
        WebDbConfig c;
        QVERIFY(c.parse({"--pg", "dbname=d user=u"}).contains(QLatin1String("--pg-read")));
        WebDbConfig ok;
        QCOMPARE(ok.parse({"--pg", "dbname=d user=u", "--pg-read", "dbname=d user=r", "--max-answer-mb", "5",
                           "--workers", "40"}),
                 QString());
        QCOMPARE(ok.readDatabase.user, QStringLiteral("r"));
        QCOMPARE(ok.maxAnswerBytes, 5ll * 1024 * 1024);
        QCOMPARE(ok.workers, 40);
    }

    // Each row is one SQLite authorizer call, an action code with its two text arguments, and the
    // answer the guard must give: SQLITE_OK allows, SQLITE_DENY fails the statement, SQLITE_IGNORE
    // on a read gives NULL in place of the column.
    void sqliteAuthorizerAllowsReadingOnly_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<QByteArray>("arg1");
        QTest::addColumn<QByteArray>("arg2");
        QTest::addColumn<int>("verdict");
        QTest::newRow("read a column") << SQLITE_READ << QByteArray("Person") << QByteArray("LastName") << SQLITE_OK;
        QTest::newRow("read the password") << SQLITE_READ << QByteArray("USERS") << QByteArray("upassword") << SQLITE_IGNORE;
        QTest::newRow("own function") << SQLITE_FUNCTION << QByteArray() << QByteArray("ucase") << SQLITE_OK;
        QTest::newRow("view function") << SQLITE_FUNCTION << QByteArray() << QByteArray("COALESCE") << SQLITE_OK;
        QTest::newRow("fts3_tokenizer") << SQLITE_FUNCTION << QByteArray() << QByteArray("fts3_tokenizer") << SQLITE_DENY;
        QTest::newRow("load_extension") << SQLITE_FUNCTION << QByteArray() << QByteArray("load_extension") << SQLITE_DENY;
        QTest::newRow("readfile") << SQLITE_FUNCTION << QByteArray() << QByteArray("readfile") << SQLITE_DENY;
        QTest::newRow("zeroblob") << SQLITE_FUNCTION << QByteArray() << QByteArray("zeroblob") << SQLITE_DENY;
        QTest::newRow("schema report") << SQLITE_PRAGMA << QByteArray("table_info") << QByteArray("users") << SQLITE_OK;
        QTest::newRow("pragma change") << SQLITE_PRAGMA << QByteArray("query_only") << QByteArray("0") << SQLITE_DENY;
        QTest::newRow("writable_schema") << SQLITE_PRAGMA << QByteArray("writable_schema") << QByteArray() << SQLITE_DENY;
        QTest::newRow("attach") << SQLITE_ATTACH << QByteArray("/tmp/x") << QByteArray() << SQLITE_DENY;
        QTest::newRow("update") << SQLITE_UPDATE << QByteArray("users") << QByteArray("Status") << SQLITE_DENY;
        QTest::newRow("temp table") << SQLITE_CREATE_TEMP_TABLE << QByteArray("t") << QByteArray() << SQLITE_DENY;
    }
    void sqliteAuthorizerAllowsReadingOnly()
    {
        QFETCH(int, action);
        QFETCH(QByteArray, arg1);
        QFETCH(QByteArray, arg2);
        QFETCH(int, verdict);
        // A null QByteArray is passed as nullptr, as SQLite does for an argument that is absent,
        // so the guard sees the same inputs it gets from SQLite.
        QCOMPARE(SqliteReadGuard::decide(action, arg1.isNull() ? nullptr : arg1.constData(),
                                         arg2.isNull() ? nullptr : arg2.constData()),
                 verdict);
    }

    // The guarded database's trim, ltrim and rtrim must give the same text as SQLite's built-in
    // ones for each row, covering multibyte sets, an empty set, NULL and numbers.
    void guardedTrimAnswersAsSqlitesOwn_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("both ends") << "select trim('xxhixx', 'x')";
        QTest::newRow("left") << "select ltrim('abcabc', 'ba')";
        QTest::newRow("right") << "select rtrim('abcbc', 'cb')";
        QTest::newRow("all of it") << "select trim('aaaa', 'a')";
        QTest::newRow("multibyte set") << "select trim('ééaéß€', '€éß')";
        QTest::newRow("empty set") << "select trim('  x ', '')";
        // quote turns a NULL result into the text NULL, so both NULL cases can be compared as
        // strings.
        QTest::newRow("null") << "select quote(ltrim(null, 'a')) || quote(rtrim('a', null))";
        QTest::newRow("number") << "select trim(1001, 1)";
    }
    void guardedTrimAnswersAsSqlitesOwn()
    {
        QFETCH(QString, sql);
        // Each call opens its own in-memory database, so the guarded run and the plain run share
        // nothing.
        const auto answer = [&sql](bool guarded) {
            sqlite3 *db = nullptr;
            sqlite3_open(":memory:", &db);
            if (guarded)
                SqliteReadGuard::install(db, 1 << 20);
            sqlite3_stmt *stmt = nullptr;
            QString value = QStringLiteral("<failed>");
            if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) == SQLITE_OK
                && sqlite3_step(stmt) == SQLITE_ROW)
                value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
            sqlite3_finalize(stmt);
            sqlite3_close(db);
            return value;
        };
        // The same statement runs once with the guard installed and once without, and the two
        // answers must match.
        QCOMPARE(answer(true), answer(false));
    }

    // Who hears of a logged change: the kinds a user may see, tables that
    // hang off them, and what belongs to no kind.
    void changesAreHeardByThoseWhoMaySeeTheirKind_data()
    {
        // Each row gives the user's status, its rights as space-separated names, a changed table,
        // and whether that user must hear of the change.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("heard");
        QTest::newRow("task, may see tasks") << 1 << "TaskShow" << "Task" << true;
        QTest::newRow("task, may see people only") << 1 << "PersonShow" << "Task" << false;
        // Rights to add and edit tasks are not enough; only the show right lets the user hear of
        // task changes.
        QTest::newRow("task, may add but not see") << 1 << "TaskNew TaskEdit" << "Task" << false;
        QTest::newRow("predecessor follows task") << 1 << "TaskShow" << "Predecessor" << true;
        QTest::newRow("predecessor hidden with task") << 1 << "PersonShow" << "predecessor" << false;
        QTest::newRow("work row: any of its kinds") << 1 << "PersonShow" << "PersonJob" << true;
        QTest::newRow("work row: none of its kinds") << 1 << "CompanyShow" << "PersonJob" << false;
        // Lower-case names, as PostgreSQL returns unquoted identifiers, must be matched as well.
        QTest::newRow("account, PostgreSQL's case") << 1 << "accountshow" << "monaccount" << true;
        QTest::newRow("calendar for everybody") << 1 << "" << "Calendar" << true;
        QTest::newRow("lookup table of no kind") << 1 << "" << "Country" << true;
        QTest::newRow("users: administrators only") << 1 << "TaskShow PersonShow" << "users" << false;
        // Status 0 with no rights at all still hears the users table.
        QTest::newRow("administrator hears all") << 0 << "" << "users" << true;
    }
    void changesAreHeardByThoseWhoMaySeeTheirKind()
    {
        QFETCH(int, status);
        QFETCH(QString, rights);
        QFETCH(QString, table);
        QFETCH(bool, heard);
        CurrentUserRow row;
        row.status = status;
        // Splitting on spaces and skipping empty parts means an empty rights string gives a user
        // with no rights.
        for (const QString &right : rights.split(u' ', Qt::SkipEmptyParts))
            row.rights.insert(right, 1);
        QCOMPARE(ChangeVisibility(row).sees(table), heard);
    }

    // A mark is kept only if it is lowercase hex digits, up to 32 of them; anything else, or
    // nothing, is kept as an empty string.
    void theWritersMarkIsTakenOnlyInItsForm_data()
    {
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("kept");
        QTest::newRow("a program's mark") << "00c0ffee12345678" << "00c0ffee12345678";
        QTest::newRow("32 digits") << QString(32, u'a') << QString(32, u'a');
        QTest::newRow("33 digits") << QString(33, u'a') << "";
        QTest::newRow("capitals") << "00C0FFEE" << "";
        QTest::newRow("quote") << "ab'; drop" << "";
        QTest::newRow("nothing") << "" << "";
    }
    void theWritersMarkIsTakenOnlyInItsForm()
    {
        QFETCH(QString, sent);
        QFETCH(QString, kept);
        // The text is handed over as a std::string and the kept result is compared as a QString.
        QCOMPARE(WriteAuthor::checkedOrigin(sent.toStdString()), kept);
    }
};

QTEST_GUILESS_MAIN(TestWebDbServerParts)
#include "tst_WebDbServerParts.moc"
