// What one user of tessarine-webdb can do to the others (and what the
// database going away does to all of them), over SQLite and PostgreSQL:
// hold every database worker, end or read the others' sessions, leave
// something behind after a request.
#include "WebDbFixture.h"

#include <httplib.h>

#include <QElapsedTimer>
#include <QUrl>

#include <future>

using namespace tess;
using namespace tess::webtest;

// QtTest runs each private slot as a test case against the shared fixture, which starts
// tessarine-webdb in this process over SQLite or PostgreSQL.
class TestWebDbNeighbours : public QObject
{
    Q_OBJECT

    WebDbFixture m_web;
    std::shared_ptr<ScriptedPrompter> m_prompter = std::make_shared<ScriptedPrompter>();

    // Tests that rely on PostgreSQL's sessions, roles or functions skip themselves unless this
    // holds.
    bool postgres() const { return m_web.connection.kind == QLatin1String("2"); }

    int ownerCount(const QString &sql) { return m_web.ownerCount(sql); }

    // Every call restarts the server with `change` applied to its config. A failed QVERIFY2 here
    // returns only from this helper, so the calling test keeps running after the failure is
    // recorded.
    void restart(const std::function<void(WebDbConfig &)> &change)
    {
        QString error;
        QVERIFY2(m_web.restart(change, &error), qPrintable(error));
    }

    // Each call builds a new client with its own connection, so concurrent calls from std::async
    // threads never share one. The 30 s read timeout is longer than any server-side deadline in
    // these tests.
    httplib::Client raw() const
    {
        httplib::Client c("127.0.0.1", m_web.server->port());
        c.set_read_timeout(30, 0);
        return c;
    }
    std::string logonCookie(const QString &user, const QString &password) const
    {
        const auto logon = raw().Get((m_web.config.basePath.toStdString() + "logon.asp?ID="
                                      + QUrl::toPercentEncoding(user).toStdString()
                                      + "&PW=" + QUrl::toPercentEncoding(password).toStdString())
                                         .c_str());
        // The cookie is empty when there is no response or no Set-Cookie header.
        const std::string set = logon ? logon->get_header_value("Set-Cookie") : std::string();
        // Keeps only the name=value pair before the first ';'. If there is no ';', find gives npos
        // and the whole header is kept.
        return set.substr(0, set.find(';'));
    }
    // A getdata on its own connection (for running several at once).
    int getDataStatus(const std::string &cookie, const QString &sql) const
    {
        const auto res = raw().Get((m_web.config.basePath.toStdString() + "getdata.asp?ID="
                                    + QUrl::toPercentEncoding(sql).toStdString())
                                       .c_str(),
                                   {{"Cookie", cookie}});
        // -1 stands for no response at all (refused, timed out or closed), so it never matches an
        // HTTP status.
        return res ? res->status : -1;
    }

private slots:
    TESS_WEBDB_TEST_SETUP(m_web, m_prompter)

    // A stop (what SIGTERM does) cancels the statements that run: the
    // server ends within seconds, not when a long read would, and the
    // reader is answered rather than left with a closed connection.
    void stopCancelsWhatRunsAndAnswersIt()
    {
        // With a 120 s statement limit, only the stop can end the endless reads within the 6 s
        // checked below.
        restart([](WebDbConfig &c) { c.statementTimeoutMs = 120000; });
        const QString endless = "with recursive r(n) as (select 1 union all select n + 1 from r) "
                                "select count(*) from r";
        const std::string clerk = logonCookie("clerk", kClerkPassword);
        std::vector<std::future<std::string>> reads;
        for (int i = 0; i < 3; ++i)
            reads.push_back(std::async(std::launch::async, [&] {
                const auto res = raw().Get((m_web.config.basePath.toStdString() + "getdata.asp?ID="
                                            + QUrl::toPercentEncoding(endless).toStdString())
                                               .c_str(),
                                           {{"Cookie", clerk}});
                // This marker holds no stopping message, so an unanswered read fails the check
                // below.
                return res ? res->body : std::string("<closed>");
            }));
        // Gives the three reads time to reach the database before the stop.
        QThread::msleep(1000);
        QElapsedTimer t;
        t.start();
        m_web.server->stop();
        // The timer covers both the stop and the server thread's end.
        m_web.serveThread.join();
        QVERIFY2(t.elapsed() < 6000, qPrintable(QString::number(t.elapsed())));
        for (auto &read : reads) {
            const std::string body = read.get();
            QVERIFY2(body.find("The web database is stopping") != std::string::npos, body.c_str());
        }
    }

    void oneUserCannotHoldEveryWorker()
    {
        // Four workers and a 4 s limit: eight endless reads queued on them would fill two rounds
        // of 4 s each.
        restart([](WebDbConfig &c) {
            c.workers = 4;
            c.statementTimeoutMs = 4000;
        });
        // Eight reads that each run until the time limit, all at once.
        const QString endless = "with recursive r(n) as (select 1 union all select n + 1 from r) "
                                "select count(*) from r";
        const std::string clerk = logonCookie("clerk", kClerkPassword);
        std::vector<std::future<int>> slow;
        for (int i = 0; i < 8; ++i)
            slow.push_back(std::async(std::launch::async, [&] { return getDataStatus(clerk, endless); }));
        // Lets all eight reads reach the server before the administrator arrives.
        QThread::msleep(800);
        QElapsedTimer t;
        t.start();
        Client admin(m_web.base);
        QVERIFY(admin.logon("admin", kAdminPassword));
        const qint64 logon = t.elapsed();
        Recordset rs;
        QVERIFY(admin.gateway.openRecordset(rs, "select count(*) from users"));
        // Behind the clerk's reads they would take 8 seconds.
        QVERIFY2(logon < 3000 && t.elapsed() < 3500,
                 qPrintable(QStringLiteral("logon %1 ms, read %2 ms").arg(logon).arg(t.elapsed() - logon)));
        // Waits out the slow reads so none is still running when the next test restarts the
        // server.
        for (auto &f : slow)
            f.get();
    }

    // Each row is a statement that would act on another session, or leave state on the server, if
    // the read role were allowed to run it.
    void readRoleReachesNoOtherSession_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("end sessions") << "select count(pg_terminate_backend(pid)) as n from pg_stat_activity "
                                         "where usename = current_user";
        QTest::newRow("cancel statements") << "select count(pg_cancel_backend(pid)) as n from pg_stat_activity "
                                              "where usename = current_user";
        QTest::newRow("write the WAL") << "select pg_logical_emit_message(false, 'x', repeat('x', 1000))::text as n";
        QTest::newRow("keep a lock") << "select pg_advisory_lock(42)::text as n";
        QTest::newRow("large object") << "select lo_get(1)::text as n";
    }
    void readRoleReachesNoOtherSession()
    {
        if (!postgres())
            QSKIP("PostgreSQL's sessions.");
        QFETCH(QString, sql);
        // Two workers, both with a read connection open.
        restart([](WebDbConfig &c) { c.workers = 2; });
        const std::string cookie = logonCookie("clerk", kClerkPassword);
        // Two 0.5 s reads run at the same time, so each of the two workers must open its own read
        // connection.
        auto warm = std::async(std::launch::async, [&] { return getDataStatus(cookie, "select pg_sleep(0.5)::text"); });
        QCOMPARE(getDataStatus(cookie, "select pg_sleep(0.5)::text"), 200);
        QCOMPARE(warm.get(), 200);
        Client clerk(m_web.base);
        QVERIFY(clerk.logon("clerk", kClerkPassword));
        Recordset rs;
        // The statement must be refused. Success would mean the read role reached a neighbour
        // session.
        QVERIFY(!clerk.backend->open(rs, m_web.base, sql));
        // No advisory lock may be left behind after the refusal, whichever row ran.
        QCOMPARE(ownerCount("select count(*) from pg_locks where locktype = 'advisory'"), 0);
        // Everybody still logs on and reads users.
        Client admin(m_web.base);
        QVERIFY(admin.logon("admin", kAdminPassword));
        QVERIFY(admin.backend->open(rs, m_web.base, "select * from users"));
        // Exactly two users rows are expected, the admin and the clerk this test logs on with.
        QCOMPARE(rs.recordCount(), 2);
    }

    void othersStatementsStayUnseen()
    {
        if (!postgres())
            QSKIP("PostgreSQL's sessions.");
        const std::string admin = logonCookie("admin", kAdminPassword);
        auto running = std::async(std::launch::async, [&] {
            // The marker text lets the clerk search for this statement while its 2 s sleep keeps
            // it running.
            return getDataStatus(admin, "select 'salary of ann' as s, pg_sleep(2)::text as w");
        });
        // 700 ms puts the clerk's search inside the admin's 2 s statement.
        QThread::msleep(700);
        Client clerk(m_web.base);
        QVERIFY(clerk.logon("clerk", kClerkPassword));
        Recordset rs;
        QVERIFY(clerk.backend->open(rs, m_web.base,
                                    "select count(*) as n from pg_stat_activity where query like '%salary of' || ' ann%'"));
        QCOMPARE(rs.value("n").toInt(), 0);
        QCOMPARE(running.get(), 200);
    }

    void readRoleThatReachesOtherSessionsIsRefused()
    {
        if (!postgres())
            QSKIP("PostgreSQL's read role.");
        const QString reader = m_web.readConnection.user;
        // Grants the read role a function that can end other sessions. The server must then refuse
        // to start and name that function.
        QVERIFY(m_web.ownerExec("grant execute on function pg_terminate_backend(integer, bigint) to " + reader));
        QString error;
        // The restart changes nothing in the config, so only the grant can cause its failure.
        QVERIFY(!m_web.restart([](WebDbConfig &) {}, &error));
        QVERIFY2(error.contains("pg_terminate_backend"), qPrintable(error));
    }

    void serverOutlivesTheDatabasesRestart()
    {
        if (!postgres())
            QSKIP("A PostgreSQL server's restart.");
        Client admin(m_web.base);
        QVERIFY(admin.logon("admin", kAdminPassword));
        Recordset rs;
        QVERIFY(admin.backend->open(rs, m_web.base, "select * from users"));
        // What a restart does to the web server's connections: every one of
        // them ended by the database.
        QVERIFY(ownerCount("select count(pg_terminate_backend(pid)) from pg_stat_activity "
                           "where datname = current_database() and pid <> pg_backend_pid()") > 0);
        // Gives the terminated backends a moment to go before the server is used again.
        QThread::msleep(200);
        const DataStatus read = admin.backend->open(rs, m_web.base, "select * from users");
        QVERIFY2(read, qPrintable(read.description));
        QCOMPARE(rs.recordCount(), 2);
        QVERIFY(admin.backend->open(rs, m_web.base, "select * from Person where PKey = 0"));
        rs.addNew();
        rs.setValue("LastName", "after the restart");
        // A save goes through the write connection, so this checks that the write path reconnects
        // too, not just reads.
        const DataStatus saved = admin.backend->save(rs, m_web.base);
        QVERIFY2(saved, qPrintable(saved.description));
        Client clerk(m_web.base);
        QVERIFY(clerk.logon("clerk", kClerkPassword));
    }
};

// Runs the test slots without a GUI application object.
QTEST_GUILESS_MAIN(TestWebDbNeighbours)
#include "tst_WebDbNeighbours.moc"
