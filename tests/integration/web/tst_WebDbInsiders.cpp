// What one ordinary user, or one the administrator deleted, tries against
// tessarine-webdb over SQLite and PostgreSQL: each attack once got through.
#include "RawHttp.h"
#include "WebDbFixture.h"

#include "core/data/DataGateway.h"

#include <QElapsedTimer>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <thread>

using namespace tess;
using namespace tess::webtest;

class TestWebDbInsiders : public QObject
{
    Q_OBJECT

    WebDbFixture m_web;
    std::shared_ptr<ScriptedPrompter> m_prompter = std::make_shared<ScriptedPrompter>();

    bool postgres() const { return m_web.connection.kind == QLatin1String("2"); }

    // A user with `rights` (column names) whose password is the name and " pw".
    int addUser(const QString &name, const QString &rights, const QString &personKey = QStringLiteral("0"))
    {
        m_web.ownerExec(QStringLiteral("insert into users (UserName, UPassword, PersonKey, Status) values ('%1', '%2', %3, 1)")
                            .arg(name, PasswordHash::hash(name + QStringLiteral(" pw")), personKey));
        for (const QString &right : rights.split(u' ', Qt::SkipEmptyParts))
            m_web.ownerExec(QStringLiteral("update users set %1 = 1 where UserName = '%2'").arg(right, name));
        return m_web.ownerCount(QStringLiteral("select PKey from users where UserName = '%1'").arg(name));
    }

    QByteArray page(const char *name) const { return m_web.config.basePath.toUtf8() + name; }
    QByteArray logonCookie(const QString &user, const QString &password) const
    {
        const QByteArray answer = rawGet(m_web.server->port(), page("logon.asp?ID=") + QUrl::toPercentEncoding(user)
                                                                   + "&PW=" + QUrl::toPercentEncoding(password));
        const int at = answer.indexOf("Set-Cookie: TESSSESSION=");
        if (at < 0)
            return {};
        const int from = at + int(strlen("Set-Cookie: "));
        return answer.mid(from, answer.indexOf(';', from) - from);
    }

    struct Read {
        DataStatus status;
        int rows = -1;
    };
    static Read read(Client &c, const QString &sql)
    {
        Recordset rs;
        Read r;
        r.status = c.backend->open(rs, c.base, sql);
        if (r.status)
            r.rows = rs.recordCount();
        return r;
    }

private slots:
    TESS_WEBDB_TEST_SETUP(m_web, m_prompter)

    // The administrator deletes a user, or disables one (a status other
    // than administrator or user): whatever that user's open session reads
    // next is refused, and the session is gone for good.
    void aDeletedUsersSessionEndsAtItsNextRead_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("deleted") << "delete from users where UserName = 'temp'";
        QTest::newRow("disabled") << "update users set Status = 2 where UserName = 'temp'";
    }
    void aDeletedUsersSessionEndsAtItsNextRead()
    {
        QFETCH(QString, change);
        addUser("temp", "PersonShow TaskShow");
        Client temp(m_web.base);
        QVERIFY(temp.logon("temp", "temp pw"));
        QVERIFY(read(temp, "select * from Person").status);
        QVERIFY(m_web.ownerExec(change));
        for (const char *sql : {"select * from Person", "select * from Task", "select * from calendarlist"}) {
            const Read r = read(temp, QString::fromLatin1(sql));
            QVERIFY2(!r.status, sql);
            QCOMPARE(r.status.number, int(DataErrorCode::NotLoggedIn));
        }
        if (change.startsWith(QLatin1String("update"))) {
            Client again(m_web.base);
            QVERIFY(!again.logon("temp", "temp pw")); // and logs on no more
            QVERIFY(m_web.ownerExec("delete from users where UserName = 'temp'"));
        }
        // A new user of the same name is not the old session's.
        addUser("temp", "PersonShow TaskShow");
        QCOMPARE(read(temp, "select * from Person").status.number, int(DataErrorCode::NotLoggedIn));
    }

    // carol may show projects and persons, and her person takes part in one of the
    // administrator's events: she reads projects, lookups, her own events
    // and that one, and nothing else, however she words it.
    void aReadReachesOnlyWhatTheUserMaySee_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("rows"); // -1: refused
        QTest::addColumn<bool>("postgresOnly");
        QTest::newRow("projects") << "select * from Project" << 1 << false;
        QTest::newRow("lookup") << "select * from Priority where 1 = 0" << 0 << false;
        QTest::newRow("own users row") << "select PKey from users where UserName = 'carol'" << 1 << false;
        QTest::newRow("tasks") << "select * from Task" << -1 << false;
        QTest::newRow("task list") << "select TskName from TaskList" << -1 << false;
        QTest::newRow("task in a subquery") << "select (select count(*) from Task) as n from Project" << -1 << false;
        QTest::newRow("task group") << "select * from TaskGroup" << -1 << false;
        QTest::newRow("persons") << "select LastName from Person" << 1 << false;
        QTest::newRow("materials") << "select count(*) as n from Material" << -1 << false;
        QTest::newRow("predecessors") << "select * from Predecessor" << -1 << false;
        QTest::newRow("change log") << "select * from ChangeLog" << -1 << false;
        QTest::newRow("events") << "select ESubject from Calendar" << 2 << false;
        QTest::newRow("event list") << "select ESubject from calendarlist" << 2 << false;
        QTest::newRow("events by participant") << "select ESubject from CalendarRepr" << 1 << false;
        QTest::newRow("participants") << "select * from CalParticipant" << 1 << false;
        QTest::newRow("private event by key") << "select ESubject from Calendar where ESubject = 'admin private'" << 0
                                              << false;
        QTest::newRow("events past the filter, sqlite") << "select ESubject from main.Calendar" << -1 << false;
        QTest::newRow("events past the filter") << "select ESubject from public.calendar" << -1 << true;
        QTest::newRow("tasks past the view") << "select * from public.task" << -1 << true;
        QTest::newRow("tasks by query_to_xml")
            << "select query_to_xml('select * from task', true, false, '')::text as x" << -1 << true;
        QTest::newRow("events by query_to_xml")
            << "select query_to_xml('select * from public.calendar', true, false, '')::text as x" << -1 << true;
        QTest::newRow("table_to_xml") << "select table_to_xml('public.task', true, false, '')::text as x" << -1 << true;
    }
    void aReadReachesOnlyWhatTheUserMaySee()
    {
        QFETCH(QString, sql);
        QFETCH(int, rows);
        QFETCH(bool, postgresOnly);
        if (postgresOnly && !postgres())
            QSKIP("PostgreSQL's own ways around a view");
        if (postgres() && sql.contains(QLatin1String("main.")))
            QSKIP("SQLite's schema name");
        QVERIFY(m_web.ownerExec("insert into Person (LastName) values ('Carol')"));
        const int person = m_web.ownerCount("select max(PKey) from Person");
        addUser("carol", "ProjectShow PersonShow", QString::number(person));
        const int carol = m_web.ownerCount("select PKey from users where UserName = 'carol'");
        const int admin = m_web.ownerCount("select PKey from users where UserName = 'admin'");
        QVERIFY(m_web.ownerExec("insert into Project (ProjectName) values ('open')"));
        QVERIFY(m_web.ownerExec("insert into Task (TskName) values ('closed')"));
        QVERIFY(m_web.ownerExec(QStringLiteral("insert into Calendar (ESubject, UserRecord) values ('admin private', %1), "
                                               "('admin meeting', %1), ('carol own', %2)")
                                    .arg(admin)
                                    .arg(carol)));
        QVERIFY(m_web.ownerExec(QStringLiteral("insert into CalParticipant (CalendarKey, PersonKey) select PKey, %1 "
                                               "from Calendar where ESubject = 'admin meeting'")
                                    .arg(person)));
        Client c(m_web.base);
        QVERIFY(c.logon("carol", "carol pw"));
        const Read r = read(c, sql);
        if (rows < 0) {
            QVERIFY2(!r.status, qPrintable(QStringLiteral("%1 rows").arg(r.rows)));
            QVERIFY2(r.status.number != int(DataErrorCode::NotLoggedIn), qPrintable(r.status.description));
        } else {
            QVERIFY2(r.status, qPrintable(r.status.description));
            QCOMPARE(r.rows, rows);
        }
        // The administrator reads every event, and is told of a table
        // nobody reads.
        Client a(m_web.base);
        QVERIFY(a.logon("admin", kAdminPassword));
        QCOMPARE(read(a, "select ESubject from Calendar").rows, 3);
        QVERIFY(!read(a, "select * from ChangeLog").status);
    }

    // One user sends many slow reads and leaves them: the rest of the
    // office still logs on and reads at once.
    void oneUsersSlowReadsDoNotFreezeTheServer()
    {
        QString error;
        QVERIFY2(m_web.restart([](WebDbConfig &c) { c.statementTimeoutMs = 3000; }, &error), qPrintable(error));
        addUser("bob", "TaskShow");
        const QByteArray cookie = logonCookie("bob", "bob pw");
        QVERIFY(!cookie.isEmpty());
        const QByteArray slow = postgres() ? "select pg_sleep(20)"
                                           : "with recursive r(n) as (select 1 union all select n + 1 from r) "
                                             "select count(*) from r";
        const QByteArray request = "GET " + page("getdata.asp?ID=") + QUrl::toPercentEncoding(QString::fromLatin1(slow))
            + " HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: " + cookie + "\r\n\r\n";
        for (int i = 0; i < 40; ++i) {
            RawSocket s;
            QVERIFY(s.connect(m_web.server->port()));
            QVERIFY(s.send(request));
        } // each one abandoned as soon as it is sent
        QThread::msleep(300);
        QList<qint64> logons;
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer t;
            t.start();
            Client admin(m_web.base);
            QVERIFY(admin.logon("admin", kAdminPassword));
            QVERIFY(read(admin, "select * from Project").status);
            logons << t.elapsed();
        }
        std::sort(logons.begin(), logons.end());
        qInfo() << "logon and read during the attack, ms:" << logons;
        QVERIFY2(logons.last() < 2000, qPrintable(QString::number(logons.last())));
    }

    // One user opens connections that announce a save and send nothing:
    // they are bounded per user and closed at the request's deadline, and
    // everybody else still connects and logs on.
    void oneUsersConnectionsLeaveRoomForEverybody()
    {
        QString error;
        QVERIFY2(m_web.restart(
                     [](WebDbConfig &c) {
                         c.connections = 80;
                         c.requestSeconds = 3;
                     },
                     &error),
                 qPrintable(error));
        addUser("bob", "TaskShow TaskNew");
        const QByteArray cookie = logonCookie("bob", "bob pw");
        QVERIFY(!cookie.isEmpty());
        const QByteArray head = "POST " + page("putdata.asp") + " HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: " + cookie
            + "\r\nContent-Length: 100000\r\n\r\n<rowset";
        std::vector<RawSocket> held(100);
        for (RawSocket &s : held) {
            if (s.connect(m_web.server->port()))
                s.send(head);
        }
        QThread::msleep(500);
        QList<qint64> logons;
        for (int i = 0; i < 10; ++i) {
            QElapsedTimer t;
            t.start();
            Client admin(m_web.base);
            QVERIFY2(admin.logon("admin", kAdminPassword), qPrintable(QString::number(i)));
            logons << t.elapsed();
        }
        std::sort(logons.begin(), logons.end());
        qInfo() << "logons while one user holds connections, ms:" << logons;
        // A body has no more time than a head: the last one sent is closed
        // at the request's deadline.
        QVERIFY(held.back().closedByPeer(6000));
    }

    // Guesses sent side by side for one name: while the first is checked
    // the rest are refused, so they get no more checks than one after the
    // other would.
    void guessesCountFromTheirStart()
    {
        std::atomic<int> checked{0};
        std::vector<std::thread> guesses;
        for (int i = 0; i < 30; ++i)
            guesses.emplace_back([&] {
                const QByteArray answer =
                    rawGet(m_web.server->port(), page("logon.asp?ID=admin&PW=guess"), "127.0.0.1");
                if (!answer.isEmpty() && !answer.contains("Too many failed logons"))
                    ++checked;
            });
        for (std::thread &t : guesses)
            t.join();
        QVERIFY2(checked <= 2, qPrintable(QString::number(checked)));
        // A success takes its own count back: the office's next logon from
        // the same address is not turned away for it.
        QThread::msleep(8100);
        Client clerk(m_web.base);
        QVERIFY(clerk.logon("clerk", kClerkPassword));
        Client admin(m_web.base);
        QVERIFY(admin.logon("admin", kAdminPassword));
    }

    // The server restarts while somebody guesses the administrator's
    // password from everywhere: the workstation it trusted before still
    // logs on at once.
    void aRestartKeepsTheTrustedWorkstations()
    {
        Client admin(m_web.base);
        QVERIFY(admin.logon("admin", kAdminPassword));
        QVERIFY(!admin.backend->deviceCookie(m_web.base).isEmpty());
        m_web.pause();
        QString error;
        QVERIFY2(m_web.resume(&error), qPrintable(error));
        for (int round = 0; round < 3; ++round) {
            std::vector<std::thread> guesses;
            for (int i = 0; i < 20; ++i)
                guesses.emplace_back([this, i] {
                    rawGet(m_web.server->port(), page("logon.asp?ID=admin&PW=guess"), loopbackAddress(i).constData());
                });
            for (std::thread &t : guesses)
                t.join();
        }
        QList<qint64> logons;
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer t;
            t.start();
            QVERIFY2(admin.logon("admin", kAdminPassword), qPrintable(QString::number(i)));
            logons << t.elapsed();
        }
        std::sort(logons.begin(), logons.end());
        qInfo() << "trusted logons after a restart under guessing, ms:" << logons;
        QVERIFY2(logons.last() < 1500, qPrintable(QString::number(logons.last())));
    }

    // The refusal names what was refused, in the user's words.
    void aRefusedReadSaysWhy()
    {
        addUser("dave", "ProjectShow");
        Client c(m_web.base);
        QVERIFY(c.logon("dave", "dave pw"));
        const Read r = read(c, "select * from Task");
        QVERIFY(!r.status);
        QVERIFY2(r.status.description.contains(QLatin1String("no right to read"), Qt::CaseInsensitive),
                 qPrintable(r.status.description));
        QVERIFY2(r.status.description.contains(QLatin1String("task"), Qt::CaseInsensitive),
                 qPrintable(r.status.description));
    }
};

QTEST_GUILESS_MAIN(TestWebDbInsiders)
#include "tst_WebDbInsiders.moc"
