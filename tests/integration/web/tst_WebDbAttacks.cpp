// What a hostile client tries against tessarine-webdb, over SQLite and (when
// the test PostgreSQL runs) over PostgreSQL: each attack once got through.
#include "core/app/login/WebLoginBackend.h"
#include "FakeKeyring.h"
#include "RawHttp.h"
#include "WebDbFixture.h"

#include "core/data/DataGateway.h"
#include "core/data/web/GzipAnswer.h"

#include <httplib.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QNetworkCookie>
#include <QSslCipher>
#include <QSslSocket>
#include <QTcpSocket>

#include <future>
#include <thread>

using namespace tess;
using namespace tess::webtest;


class TestWebDbAttacks : public QObject
{
    Q_OBJECT

    WebDbFixture m_web;
    // Handed to the setup macro together with the fixture; created once for the test object and
    // shared by every test it runs.
    std::shared_ptr<ScriptedPrompter> m_prompter = std::make_shared<ScriptedPrompter>();

    bool postgres() const { return m_web.connection.kind == QLatin1String("2"); }

    // The database as its owner sees it, bypassing the server.
    int ownerCount(const QString &sql) { return m_web.ownerCount(sql); }
    // The owner's query result as text, or "<failed>" when it returned no valid value, so a failed
    // read shows up in the message of the check that uses it.
    QString ownerText(const QString &sql)
    {
        const QVariant v = m_web.ownerValue(sql);
        return v.isValid() ? v.toString() : QStringLiteral("<failed>");
    }
    bool ownerExec(const QString &sql) { return m_web.ownerExec(sql); }

    // Restarts the server with the changed configuration. QVERIFY2 here leaves only this helper on
    // failure, so the calling test goes on after a failed restart.
    void restart(const std::function<void(WebDbConfig &)> &change)
    {
        QString error;
        QVERIFY2(m_web.restart(change, &error), qPrintable(error));
    }

    // A client that talks HTTP straight to the server, past the program's backend; reads give up
    // after 20 seconds.
    httplib::Client raw() const
    {
        httplib::Client c("127.0.0.1", m_web.server->port());
        c.set_read_timeout(20, 0);
        return c;
    }
    // Prefixes the configured base path, so raw requests follow a restart that changes it.
    std::string path(const std::string &page) const { return m_web.config.basePath.toStdString() + page; }
    QByteArray logonTarget(const QString &user, const QString &password) const
    {
        // Both values are percent-encoded, so a password holding '&' or '=' stays one parameter.
        return QByteArray::fromStdString(path("logon.asp?ID=")) + QUrl::toPercentEncoding(user) + "&PW="
            + QUrl::toPercentEncoding(password);
    }
    // Wrong passwords (or unknown names) from many addresses at once.
    void guessFromEverywhere(int guesses, const std::function<QString(int)> &user)
    {
        // One thread per guess, each sent from the address loopbackAddress gives for its index.
        // The user callback is captured by reference, which holds only because every thread is
        // joined before the function returns.
        std::vector<std::thread> threads;
        for (int i = 0; i < guesses; ++i)
            threads.emplace_back([this, i, &user] {
                rawGet(m_web.server->port(), logonTarget(user(i), QStringLiteral("guess")), loopbackAddress(i).constData());
            });
        for (auto &t : threads)
            t.join();
    }

private slots:
    TESS_WEBDB_TEST_SETUP(m_web, m_prompter)

    // --------------------------------------------------------- statements

    void hiddenSecondStatementNeverRuns_data()
    {
        QTest::addColumn<QString>("sql");
        // Each row hides a write or a setting behind a quote that only PostgreSQL's dollar-quoting
        // or E-string rules close, so a splitter that knows plain SQL quotes sees one statement
        // where the engine sees several.
        QTest::newRow("dollar quotes") << "select $$'$$; commit; begin read write; update users set Status = 0 "
                                          "where UserName = 'clerk'; commit; select $$'$$";
        QTest::newRow("E string") << "select E'\\''; update users set Status = 0 where UserName = 'clerk'; select ''";
        QTest::newRow("statement timeout") << "select $$'$$; set statement_timeout = 0; select $$'$$";
    }
    void hiddenSecondStatementNeverRuns()
    {
        QFETCH(QString, sql);
        Client clerk(m_web.base);
        QVERIFY(clerk.logon("clerk", kClerkPassword));
        Recordset rs;
        // The whole text must be refused. ownerCount reads the first value as a number, so the
        // next line checks that clerk's Status is still 1 and not the 0 the hidden update would
        // set.
        QVERIFY(!clerk.backend->open(rs, m_web.base, sql));
        QCOMPARE(ownerCount("select Status from users where UserName = 'clerk'"), 1);
    }

    void timeLimitIsTheServers()
    {
        // A 1500 ms limit; a sleep of 5 s that ran to its end would alone break the 4500 ms bound
        // below.
        restart([](WebDbConfig &c) { c.statementTimeoutMs = 1500; });
        Client c(m_web.base);
        QVERIFY(c.logon("admin", kAdminPassword));
        Recordset rs;
        QElapsedTimer t;
        t.start();
        if (postgres()) {
            // Lifting the limit inside the statement, then in the next one.
            c.backend->open(rs, m_web.base, "select set_config('statement_timeout', '0', false)");
            QVERIFY(!c.backend->open(rs, m_web.base, "select set_config('statement_timeout', '0', false), pg_sleep(5)"));
            QVERIFY(!c.backend->open(rs, m_web.base, "select pg_sleep(5)"));
        } else {
            // A recursive query with no end condition never finishes by itself, so only the
            // server's limit can stop it.
            QVERIFY(!c.backend->open(rs, m_web.base,
                                     "with recursive r(n) as (select 1 union all select n + 1 from r) "
                                     "select count(*) from r"));
        }
        // With the limit at 1500 ms, two PostgreSQL statements stopped at about 1.5 s each stay
        // under 4500 ms; one five-second sleep that ran would not.
        QVERIFY2(t.elapsed() < 4500, qPrintable(QString::number(t.elapsed())));
    }

    void readRoleCannotWrite()
    {
        if (!postgres())
            QSKIP("The read role is PostgreSQL's.");
        // One statement that writes, if the role or transaction allowed it.
        Client c(m_web.base);
        QVERIFY(c.logon("admin", kAdminPassword));
        Recordset rs;
        // nextval advances a sequence even inside a select, so a read-only session must refuse it.
        QVERIFY(!c.backend->open(rs, m_web.base, "select nextval(pg_get_serial_sequence('public.person', 'pkey'))"));
        // What a read-only transaction lets through is rolled back.
        c.backend->open(rs, m_web.base, "select lo_create(4242)");
        QCOMPARE(ownerCount("select count(*) from pg_largeobject_metadata where oid = 4242"), 0);
    }

    void passwordHashesStayInTheDatabase_data()
    {
        QTest::addColumn<QString>("sql");
        // Each row derives a value from UPassword instead of selecting the column by name.
        QTest::newRow("expression") << "select UserName, UPassword || '' as p from users";
        QTest::newRow("function") << "select UserName, lower(UPassword) as p from users";
        QTest::newRow("comparison") << "select UserName, UPassword like '$argon2id$%' as p from users";
        QTest::newRow("aggregate") << "select max(UPassword) as p from users";
        QTest::newRow("subquery") << "select (select UPassword from users where UserName = 'admin') as p";
    }
    void passwordHashesStayInTheDatabase()
    {
        QFETCH(QString, sql);
        Client c(m_web.base);
        QVERIFY(c.logon("admin", kAdminPassword));
        Recordset rs;
        // A refusal passes the test as well as an answer with no hashes in it.
        if (!c.backend->open(rs, m_web.base, sql))
            return; // refused: nothing left
        for (rs.moveFirst(); !rs.isEof(); rs.moveNext()) {
            const QVariant p = rs.value("p");
            // Only null, an empty text or "0" (what the comparison row yields for false) may come
            // back; any other value is printed as the failure.
            QVERIFY2(p.isNull() || p.toString().isEmpty() || p.toString() == QLatin1String("0"),
                     qPrintable(p.toString()));
        }
    }

    void programStillReadsUsers()
    {
        Client c(m_web.base);
        QVERIFY(c.logon("admin", kAdminPassword));
        Recordset rs;
        // Through the gateway as the program reads, with select *: the row comes back but without
        // the password column.
        const DataStatus s = c.gateway.openRecordset(rs, "select * from users where UserName = 'clerk'");
        QVERIFY2(s, qPrintable(s.description));
        QCOMPARE(rs.recordCount(), 1);
        QVERIFY(!rs.hasField("UPassword"));
        QCOMPARE(rs.value("TaskShow").toInt(), 1);
        // Still a row the program can save (key known).
        rs.setValue("TaskNew", 1);
        const DataStatus saved = c.gateway.saveRecordset(rs);
        QVERIFY2(saved, qPrintable(saved.description));
        QCOMPARE(ownerCount("select TaskNew from users where UserName = 'clerk'"), 1);
    }

    void clearTextPasswordsAreHashedWhenTheServerStarts()
    {
        // The owner stores a clear-text password, which the restart must replace with a hash that
        // still verifies and still logs on.
        QVERIFY(ownerExec("update users set UPassword = 'plain pw' where UserName = 'clerk'"));
        restart([](WebDbConfig &) {});
        const QString stored = ownerText("select UPassword from users where UserName = 'clerk'");
        QVERIFY2(PasswordHash::isHash(stored), qPrintable(stored));
        QVERIFY(PasswordHash::verify("plain pw", stored));
        Client c(m_web.base);
        QVERIFY(c.logon("clerk", "plain pw"));
    }

    void longFunctionsCannotOutlastTheLimit()
    {
        // SQLite only; the doubling query below relies on SQLite's LIKE.
        if (postgres())
            QSKIP("PostgreSQL's own LIKE and limits.");
        // A 2000 ms limit. The test expects the LIKE to be answered in time rather than stopped,
        // so it must run fast and not merely be interrupted.
        restart([](WebDbConfig &c) { c.statementTimeoutMs = 2000; });
        Client c(m_web.base);
        QVERIFY(c.logon("admin", kAdminPassword));
        Recordset rs;
        QElapsedTimer t;
        t.start();
        // 8 million characters against a 1000-character segment that never
        // matches: one LIKE call the progress handler cannot interrupt.
        const DataStatus s = c.backend->open(
            rs, m_web.base,
            "with recursive r(s) as (select 'a' union all select s || s from r where length(s) < 8388608) "
            "select count(*) as n from r where s like '%' || substr(s, 1, 1000) || 'b%'");
        QVERIFY2(t.elapsed() < 3500, qPrintable(QString::number(t.elapsed())));
        QVERIFY2(s, qPrintable(s.description)); // answered in time, not stopped
        QCOMPARE(rs.value("n").toInt(), 0);
    }

    void hugeValuesAndAnswersAreRefused()
    {
        // Answers are capped at 1 MB for this test.
        restart([](WebDbConfig &c) { c.maxAnswerBytes = 1024 * 1024; });
        Client c(m_web.base);
        QVERIFY(c.logon("admin", kAdminPassword));
        Recordset rs;
        if (!postgres())
            QVERIFY(!c.backend->open(rs, m_web.base, "select zeroblob(50000000) as z"));
        const QString many = postgres()
            ? QStringLiteral("select n, repeat('x', 40) as t from generate_series(1, 100000) n")
            : QStringLiteral("with recursive r(n) as (select 1 union all select n + 1 from r where n < 100000) "
                             "select n, 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx' as t from r");
        // 100 000 rows with 40 characters each is at least 4 MB of values, so the answer must be
        // refused with 413.
        const DataStatus s = c.backend->open(rs, m_web.base, many);
        QVERIFY(!s);
        QCOMPARE(s.number, 413);
        // Below the limit all is answered.
        QVERIFY(c.backend->open(rs, m_web.base, "select count(*) from users"));
    }

    void quadraticFunctionsRunInLinearTime()
    {
        // Only SQLite's own trim functions are tried.
        if (postgres())
            QSKIP("SQLite's functions.");
        restart([](WebDbConfig &c) { c.statementTimeoutMs = 2000; });
        Client c(m_web.base);
        QVERIFY(c.logon("admin", kAdminPassword));
        // 128 KB of 'a' against a set of 128 KB of 'b' then 'a': SQLite's
        // own trim walks the whole set for every character it removes.
        const QString strings =
            "with recursive r(a, b) as (select 'a', 'b' union all select a || a, b || b from r "
            "where length(a) < 131072) ";
        for (const QString &call : {"trim(a, b || 'a')", "ltrim(a, b || 'a')", "rtrim(a, b || 'a')"}) {
            Recordset rs;
            QElapsedTimer t;
            t.start();
            const DataStatus s = c.backend->open(
                rs, m_web.base, strings + "select length(" + call + ") as n from r where length(a) = 131072");
            QVERIFY2(s, qPrintable(s.description));
            QVERIFY2(t.elapsed() < 1500, qPrintable(call + ": " + QString::number(t.elapsed())));
            QCOMPARE(rs.value("n").toInt(), 0);
        }
    }

    void refusedAnswerHoldsNoMoreThanTheCap()
    {
        // A 1 MB cap on answers again.
        restart([](WebDbConfig &c) { c.maxAnswerBytes = 1024 * 1024; });
        Client c(m_web.base);
        QVERIFY(c.logon("admin", kAdminPassword));
        // 300 000 rows of 1000 characters: 300 MB if the answer were built
        // whole before it is measured.
        const QString k(1000, u'k');
        // 300 000 rows with 1000 characters each.
        const QString sql = postgres()
            ? QStringLiteral("select n, repeat('k', 1000) as t from generate_series(1, 300000) n")
            : QStringLiteral("with recursive r(n) as (select 1 union all select n + 1 from r where n < 300000) "
                             "select n, '%1' as t from r")
                  .arg(k);
        // Peak resident memory of this process in kB, read from the VmHWM line of
        // /proc/self/status; -1 when the file or the line is missing.
        const auto peakKb = [] {
            QFile status(QStringLiteral("/proc/self/status"));
            if (!status.open(QIODevice::ReadOnly))
                return -1ll;
            for (const QByteArray &line : status.readAll().split('\n')) {
                if (line.startsWith("VmHWM:"))
                    return line.mid(6).trimmed().split(' ').first().toLongLong();
            }
            return -1ll;
        };
        QFile reset(QStringLiteral("/proc/self/clear_refs"));
        // On Linux, writing "5" to clear_refs resets the peak to the current resident size, so the
        // later reading shows only what this query added.
        QVERIFY(reset.open(QIODevice::WriteOnly) && reset.write("5") == 1); // peak := now
        reset.close();
        const qint64 before = peakKb();
        Recordset rs;
        const DataStatus s = c.backend->open(rs, m_web.base, sql);
        QCOMPARE(s.number, 413);
        const qint64 grown = peakKb() - before;
        // The peak may grow by at most 64 MB, far below the 300 MB a fully built answer would
        // take.
        QVERIFY2(grown < 64 * 1024, qPrintable(QStringLiteral("%1 KB").arg(grown)));
    }

    void valuesNoReaderCanReadAreNotStored()
    {
        // With a 1 MB answer cap, a stored value must fit within what a reader could later
        // receive.
        restart([](WebDbConfig &c) { c.maxAnswerBytes = 1024 * 1024; });
        Client c(m_web.base);
        QVERIFY(c.logon("admin", kAdminPassword));
        Recordset rs;
        // An empty recordset opened only to get Task's fields for a new row.
        QVERIFY(c.backend->open(rs, m_web.base, "select * from Task where PKey = 0"));
        rs.addNew();
        rs.setValue("TskName", "huge");
        // 600 K characters of notes: the save must be refused with 413, and the owner must find no
        // task stored.
        rs.setValue("Notes", QString(600 * 1024, u'n'));
        DataStatus s = c.backend->save(rs, m_web.base);
        QCOMPARE(s.number, 413);
        QCOMPARE(ownerCount("select count(*) from Task"), 0);
        // Quotes are small stored and six times larger sent: a few names of
        // them would make the task list too large for everybody.
        QVERIFY(c.backend->open(rs, m_web.base, "select * from Task where PKey = 0"));
        rs.addNew();
        // 20 K quote characters in the name; the test expects this save refused as well and
        // nothing stored.
        rs.setValue("TskName", QString(20 * 1024, u'"'));
        s = c.backend->save(rs, m_web.base);
        QCOMPARE(s.number, 413);
        QCOMPARE(ownerCount("select count(*) from Task"), 0);
        // The task list still opens afterwards.
        QVERIFY(c.backend->open(rs, m_web.base, "select * from Task"));
    }

    void keysAreReadStrictly_data()
    {
        QTest::addColumn<QString>("key");
        // Each key is a text form that may still compare equal to the number. The '1' is replaced
        // by the real key below, so with key 7 the rows send "7.0", "7e0", " 7" and "0x7".
        QTest::newRow("decimal") << "1.0";
        QTest::newRow("exponent") << "1e0";
        QTest::newRow("padded") << " 1";
        QTest::newRow("hex") << "0x1";
    }
    void keysAreReadStrictly()
    {
        // A task in use (material moved for it) that the delete rules keep.
        QFETCH(QString, key);
        // A task with a material row pointing at it, which the delete rules must keep.
        QVERIFY(ownerExec("insert into Task (TskName) values ('kept')"));
        QVERIFY(ownerExec("insert into MaterialAction (TaskKey) select max(PKey) from Task"));
        // ownerCount returns the first value, here the new task's key.
        const int taskKey = ownerCount("select max(PKey) from Task");
        Client c(m_web.base);
        QVERIFY(c.logon("admin", kAdminPassword));
        Recordset rs;
        QVERIFY(c.backend->open(rs, m_web.base, QStringLiteral("select * from Task where PKey = %1").arg(taskKey)));
        rs.deleteCurrent();
        // The key sent as a text the engine may still match.
        const int keyField = rs.fieldIndex("PKey");
        QVector<FieldInfo> fields = rs.fields();
        // The key field is declared as text, so the server receives the key as a string and not a
        // number.
        fields[keyField].type = FieldType::Text;
        // Rows are moved out, rewritten and loaded back with the changed field list. Both the
        // current and the original values get the text key, so the delete targets it.
        std::vector<Recordset::Row> rows = std::move(rs.rows());
        for (Recordset::Row &r : rows) {
            for (QVector<QVariant> *side : {&r.values, &r.original}) {
                // Guards rows whose value lists are shorter than the key's index.
                if (keyField < side->size())
                    (*side)[keyField] = QString(key).replace(u'1', QString::number(taskKey));
            }
        }
        rs.load(std::move(fields), std::move(rows));
        const DataStatus s = c.backend->save(rs, m_web.base);
        // 403 is expected, and the owner must still find the task.
        QCOMPARE(s.number, 403);
        QCOMPARE(ownerCount(QStringLiteral("select count(*) from Task where PKey = %1").arg(taskKey)), 1);
    }

    void anonymousErrorsCarryNoDriverText()
    {
        auto cli = raw();
        // A NUL byte (%00) inside the user name, sent without a session.
        const auto res = cli.Get(path("logon.asp?ID=adm%00in&PW=x").c_str());
        QVERIFY(res);
        // None of these words may reach an anonymous client in the answer body.
        for (const char *driverWords : {"0x00", "encoding", "ERROR", "QPSQL", "SQLite"})
            QVERIFY2(res->body.find(driverWords) == std::string::npos, res->body.c_str());
    }

    void functionsWithoutUseAreDenied_data()
    {
        QTest::addColumn<QString>("sql");
        // SQLite functions expected to be refused for any logged-on user.
        QTest::newRow("fts3_tokenizer") << "select hex(fts3_tokenizer('simple')) as x";
        QTest::newRow("load_extension") << "select load_extension('/nonexistent') as x";
        QTest::newRow("sqlite_compileoption_get") << "select sqlite_compileoption_get(0) as x";
    }
    void functionsWithoutUseAreDenied()
    {
        if (postgres())
            QSKIP("SQLite's functions.");
        QFETCH(QString, sql);
        Client c(m_web.base);
        QVERIFY(c.logon("admin", kAdminPassword));
        Recordset rs;
        QVERIFY(!c.backend->open(rs, m_web.base, sql));
    }

    // --------------------------------------------------------- availability

    void refusedLogonsHoldNoWorker()
    {
        Client c(m_web.base);
        QVERIFY(c.logon("admin", kAdminPassword));
        // Twelve wrong admin guesses, each on its own thread and connection.
        auto guessRound = [this] {
            std::vector<std::future<void>> guesses;
            for (int i = 0; i < 12; ++i)
                guesses.push_back(std::async(std::launch::async, [this] {
                    auto cli = raw();
                    cli.Get(path("logon.asp?ID=admin&PW=guess").c_str());
                }));
            return guesses;
        };
        guessRound(); // the futures' ends wait for the round
        // The second round's futures are kept, so its guesses are still pending while the query
        // below is timed.
        auto second = guessRound();
        QThread::msleep(200);
        Recordset rs;
        QElapsedTimer t;
        t.start();
        QVERIFY(c.backend->open(rs, m_web.base, "select count(*) from users"));
        // The query must answer within 2500 ms while the guesses wait.
        QVERIFY2(t.elapsed() < 2500, qPrintable(QString::number(t.elapsed()))); // a sleeping throttle: 8 s
        // A closed name is answered at once, with the time to wait (guesses
        // side by side count once each, so the name may have opened again:
        // the next guesses close it).
        auto cli = raw();
        bool closed = false;
        // Up to six more guesses. A closed name answers with a Retry-After header and "Too many
        // failed logons" within 500 ms.
        for (int i = 0; i < 6 && !closed; ++i) {
            t.restart();
            const auto res = cli.Get(path("logon.asp?ID=admin&PW=again").c_str());
            QVERIFY(res);
            closed = res->has_header("Retry-After");
            if (closed) {
                QVERIFY2(t.elapsed() < 500, qPrintable(QString::number(t.elapsed())));
                QVERIFY(res->body.find("Too many failed logons") != std::string::npos);
            }
        }
        QVERIFY(closed);
    }

    void oneSuccessDoesNotReopenOtherNames()
    {
        auto cli = raw();
        // One wrong admin guess from this address, then a pause.
        cli.Get(path("logon.asp?ID=admin&PW=guess").c_str());
        QThread::msleep(300);
        Client clerk(m_web.base);
        // Clerk's logon succeeds from the same address.
        QVERIFY(clerk.logon("clerk", kClerkPassword)); // waits out the address's pause once
        const auto res = cli.Get(path("logon.asp?ID=admin&PW=guess2").c_str());
        QVERIFY(res);
        QThread::msleep(50);
        // After the next admin guess, the one after it must still be refused: clerk's success did
        // not reopen admin.
        const auto again = cli.Get(path("logon.asp?ID=admin&PW=guess3").c_str());
        QVERIFY(again);
        QVERIFY(again->body.find("Too many failed logons") != std::string::npos);
    }

    void halfSentRequestsDoNotStallOthers()
    {
        Client c(m_web.base);
        QVERIFY(c.logon("admin", kAdminPassword));
        std::vector<std::unique_ptr<QTcpSocket>> slow;
        // Ten connections, each sending a request line and a Host header but never the blank line
        // that ends the headers.
        for (int i = 0; i < 10; ++i) {
            auto s = std::make_unique<QTcpSocket>();
            s->connectToHost(QStringLiteral("127.0.0.1"), quint16(m_web.server->port()));
            QVERIFY(s->waitForConnected(2000));
            s->write("GET " + QByteArray::fromStdString(path("getdata.asp")) + "?ID=select HTTP/1.1\r\nHost: x\r\n");
            s->flush();
            s->waitForBytesWritten(1000);
            slow.push_back(std::move(s));
        }
        QThread::msleep(300);
        Recordset rs;
        QElapsedTimer t;
        t.start();
        // The session's query must answer within 3000 ms while those ten wait.
        QVERIFY(c.backend->open(rs, m_web.base, "select count(*) from users"));
        QVERIFY2(t.elapsed() < 3000, qPrintable(QString::number(t.elapsed()))); // stalled: the 10 s client limit
    }

    void bigBodyWithoutSessionIsRefusedBeforeItIsRead()
    {
        QTcpSocket s;
        s.connectToHost(QStringLiteral("127.0.0.1"), quint16(m_web.server->port()));
        QVERIFY(s.waitForConnected(2000));
        // Declares 100 000 000 bytes of body but sends only "<xml>", with no session cookie.
        s.write("POST " + QByteArray::fromStdString(path("putdata.asp"))
                + " HTTP/1.1\r\nHost: x\r\nContent-Type: text/xml\r\nContent-Length: 100000000\r\n\r\n<xml>");
        QElapsedTimer t;
        t.start();
        QByteArray answer;
        // Reads for up to 3 s, stopping once "</result>" arrives.
        while (t.elapsed() < 3000 && !answer.contains("</result>")) {
            if (s.waitForReadyRead(200))
                answer += s.readAll();
        }
        QVERIFY2(answer.contains("Not logged in"), answer.constData());
        // The refusal must come within 2 s, without waiting for the announced body.
        QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed())));
    }

    void unknownNamesTakeAsLongAsWrongPasswords()
    {
        auto cli = raw();
        // Time of one wrong logon in ms, or -1 when there was no answer or the address was told to
        // wait.
        auto timed = [&](const char *user) {
            QElapsedTimer t;
            t.start();
            const auto res = cli.Get(path(std::string("logon.asp?ID=") + user + "&PW=wrong").c_str());
            const qint64 ms = t.elapsed();
            return (res && res->body.find("Too many") == std::string::npos) ? ms : -1;
        };
        const qint64 known = timed("clerk");
        QThread::msleep(600); // past the address's pause
        const qint64 unknown = timed("nobody");
        QVERIFY(known > 0 && unknown >= 0);
        // The unknown name must take more than a third of a known one; with a known name at 300
        // ms, that means over 100 ms.
        QVERIFY2(unknown * 3 > known, qPrintable(QStringLiteral("%1 ms vs %2 ms").arg(unknown).arg(known)));
    }

    // A workstation that logged on before keeps its way in while others
    // guess the name's password from many addresses; a new one waits.
    void trustedWorkstationIsNotShutOutByGuesses()
    {
        Client admin(m_web.base);
        auto keyring = std::make_shared<FakeKeyring>();
        const QString base = m_web.base;
        // Logs admin on through WebLoginBackend with an empty fake keyring, which stores what the
        // server hands this workstation.
        QVERIFY(WebLoginBackend(admin.backend, [base] { return base; }, keyring).logon("admin", kAdminPassword).outcome
                == LogonResult::Outcome::LoggedIn);
        for (int round = 0; round < 3; ++round)
            guessFromEverywhere(20, [](int) { return QStringLiteral("admin"); });
        // A workstation never seen before, with the right password, from yet another address, is
        // still refused.
        const QByteArray stranger = rawGet(m_web.server->port(), logonTarget("admin", kAdminPassword), "127.0.77.1");
        QVERIFY2(stranger.contains("Too many failed logons"), stranger.constData());
        QElapsedTimer t;
        t.start();
        // The workstation that logged on before gets in within 1500 ms.
        QVERIFY(admin.logon("admin", kAdminPassword));
        QVERIFY2(t.elapsed() < 1500, qPrintable(QString::number(t.elapsed())));
        // The same workstation started again: its token comes back from the
        // keyring and the server knows it (a workstation it did not know
        // would be handed a new token).
        const auto tokenIn = [](const QString &setCookie) {
            const QList<QNetworkCookie> c = QNetworkCookie::parseCookies(setCookie.toLatin1());
            return c.isEmpty() ? QByteArray() : c.first().value();
        };
        QCOMPARE(keyring->entries.size(), 1);
        const QByteArray token = tokenIn(keyring->entries.first());
        QVERIFY(!token.isEmpty());
        Client restarted(m_web.base);
        // A new client with the same keyring logs on; it must present and keep the stored token
        // instead of receiving a new one.
        QVERIFY(WebLoginBackend(restarted.backend, [base] { return base; }, keyring).logon("admin", kAdminPassword).outcome
                == LogonResult::Outcome::LoggedIn);
        QCOMPARE(tokenIn(QString::fromLatin1(restarted.backend->deviceCookie(base))), token);
        QCOMPARE(tokenIn(keyring->entries.first()), token);
    }

    // Logons for names that do not exist, from many addresses, cost the
    // server no password check: the office's logons go on at their pace.
    void unknownNameFloodDoesNotSlowTheOffice()
    {
        Client admin(m_web.base);
        QVERIFY(admin.logon("admin", kAdminPassword));
        std::atomic<bool> done{false};
        std::vector<std::thread> flood;
        // 24 threads send logons for unknown names until done is set. Address index f * 40 + i %
        // 40 cycles each thread through its own 40 addresses, 960 in all.
        for (int f = 0; f < 24; ++f)
            flood.emplace_back([&, f] {
                for (int i = 0; !done; ++i)
                    rawGet(m_web.server->port(), logonTarget(QStringLiteral("nobody%1x%2").arg(f).arg(i), "x"),
                           loopbackAddress(f * 40 + i % 40).constData());
            });
        // One second lets the flood get going before timing starts.
        QThread::msleep(1000);
        std::vector<qint64> times;
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer t;
            t.start();
            const bool in = admin.logon("admin", kAdminPassword);
            // A failed logon counts as 99999 ms.
            times.push_back(in ? t.elapsed() : 99999);
        }
        done = true;
        for (auto &t : flood)
            t.join();
        std::sort(times.begin(), times.end());
        // After sorting, times[2] is the median of the five and times[4] the slowest.
        QVERIFY2(times[2] < 700 && times[4] < 2000,
                 qPrintable(QStringLiteral("median %1 ms, slowest %2 ms").arg(times[2]).arg(times[4])));
    }

    // A compressed body counts as it unpacks: a small bomb is refused
    // before it takes the memory.
    void compressedBodyIsLimitedUnpacked()
    {
        // Requests may unpack to at most 4 MB.
        restart([](WebDbConfig &c) { c.maxRequestBytes = 4 * 1024 * 1024; });
        auto cli = raw();
        const auto logon = cli.Get(logonTarget("admin", kAdminPassword).constData());
        QVERIFY(logon);
        const std::string set = logon->get_header_value("Set-Cookie");
        // Only name=value from Set-Cookie, the part before the first ';', is sent back.
        const std::string cookie = set.substr(0, set.find(';'));
        // 64 MB of spaces packed to under 2 MB, so the packed body alone looks small.
        const std::optional<std::string> bomb = GzipAnswer::compress(QByteArray(64 * 1024 * 1024, ' '));
        QVERIFY(bomb && bomb->size() < 2 * 1024 * 1024);
        QElapsedTimer t;
        t.start();
        const auto res = cli.Post(path("putdata.asp").c_str(), {{"Cookie", cookie}, {"Content-Encoding", "gzip"}},
                                  *bomb, "text/xml");
        QVERIFY(res);
        // 413 within 1500 ms: the limit must cut the unpacking short.
        QCOMPARE(res->status, 413);
        QVERIFY2(t.elapsed() < 1500, qPrintable(QString::number(t.elapsed())));
    }

    // TLS 1.2 only with forward-secret suites.
    void tlsSuitesKeepForwardSecrecy_data()
    {
        QTest::addColumn<QString>("cipher");
        QTest::addColumn<bool>("accepted");
        // Each row offers exactly one TLS 1.2 suite and states whether the handshake must succeed.
        QTest::newRow("RSA key exchange") << "AES128-GCM-SHA256" << false;
        QTest::newRow("RSA key exchange, CBC") << "AES256-SHA" << false;
        QTest::newRow("ECDHE") << "ECDHE-RSA-AES128-GCM-SHA256" << true;
    }
    void tlsSuitesKeepForwardSecrecy()
    {
        QFETCH(QString, cipher);
        QFETCH(bool, accepted);
        if (postgres())
            QSKIP("The same on both engines.");
        const QString ca = qEnvironmentVariable("TESSARINE_SMTP_CAFILE");
        if (ca.isEmpty())
            QSKIP("No test certificate (TESSARINE_SMTP_CAFILE).");
        // The CA file doubles as the server certificate, with key.pem read from the same folder.
        restart([&](WebDbConfig &c) {
            c.tlsCert = ca;
            c.tlsKey = QFileInfo(ca).absolutePath() + QStringLiteral("/key.pem");
        });
        QSslSocket s;
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.setProtocol(QSsl::TlsV1_2);
        conf.setCiphers({QSslCipher(cipher, QSsl::TlsV1_2)});
        conf.setCaCertificates(QSslCertificate::fromPath(ca));
        s.setSslConfiguration(conf);
        s.connectToHostEncrypted(QStringLiteral("127.0.0.1"), quint16(m_web.server->port()));
        // The handshake must succeed exactly when the suite is expected to be accepted.
        QCOMPARE(s.waitForEncrypted(5000), accepted);
    }

    // --------------------------------------------------------- small

    void basePathIsLiteral()
    {
        // '.' and '(' in the base path: '.' would match the 'X' below if the path were taken as a
        // pattern, so the second request must get 404.
        restart([](WebDbConfig &c) { c.basePath = QStringLiteral("/a.b(c/"); });
        auto cli = raw();
        const auto own = cli.Get("/a.b(c/logon.asp?ID=admin&PW=x");
        QVERIFY(own);
        QCOMPARE(own->status, 200);
        const auto other = cli.Get("/aXb(c/logon.asp?ID=admin&PW=x");
        QVERIFY(other);
        QCOMPARE(other->status, 404);
    }

    void longSelectGoesByPost()
    {
        Client c(m_web.base);
        QVERIFY(c.logon("admin", kAdminPassword));
        // A 12 000-character literal makes the select long. The test expects the gateway to still
        // get it answered, with 2 users other than that name.
        const QString sql = QStringLiteral("select count(*) as n from users where UserName <> '%1'").arg(QString(12000, u'x'));
        Recordset rs;
        const DataStatus s = c.gateway.openRecordset(rs, sql);
        QVERIFY2(s, qPrintable(s.description));
        QCOMPARE(rs.value("n").toInt(), 2);
    }

    void officeCertificateIsTrustedThroughTheCaFile()
    {
        if (postgres())
            QSKIP("The same on both engines.");
        const QString ca = qEnvironmentVariable("TESSARINE_SMTP_CAFILE"); // a self-signed 127.0.0.1 certificate
        if (ca.isEmpty())
            QSKIP("No test certificate (TESSARINE_SMTP_CAFILE).");
        restart([&](WebDbConfig &c) {
            c.tlsCert = ca;
            c.tlsKey = QFileInfo(ca).absolutePath() + QStringLiteral("/key.pem");
        });
        // The same server over https, with the certificate from the CA file.
        const QString base = QString(m_web.base).replace(QStringLiteral("http://"), QStringLiteral("https://"));
        Client untrusting(base);
        // Without the CA file, the client must reject the self-signed certificate.
        QVERIFY(!untrusting.logon("admin", kAdminPassword));
        Client trusting(base);
        trusting.backend->setCaFile(ca);
        QVERIFY(trusting.logon("admin", kAdminPassword));
        Recordset rs;
        QVERIFY(trusting.backend->open(rs, base, "select count(*) from users"));
    }

    void sessionCookieIsRenewedOnUse()
    {
        auto cli = raw();
        // A raw logon; the session token is name=value from Set-Cookie.
        const auto logon = cli.Get(path("logon.asp?ID=admin&PW=" + std::string(QUrl::toPercentEncoding(kAdminPassword))).c_str());
        QVERIFY(logon);
        const std::string cookie = logon->get_header_value("Set-Cookie");
        const std::string token = cookie.substr(0, cookie.find(';'));
        QVERIFY(!token.empty());
        const auto res = cli.Get(path("getdata.asp?ID=select%201").c_str(), {{"Cookie", token}});
        QVERIFY(res);
        const std::string renewed = res->get_header_value("Set-Cookie");
        // Using the session must send back the same token at the start of a new Set-Cookie that
        // carries a Max-Age.
        QVERIFY2(renewed.rfind(token, 0) == 0, renewed.c_str());
        QVERIFY(renewed.find("Max-Age=") != std::string::npos);
    }
};

// Runs the tests with a core application and no GUI. The moc include below is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestWebDbAttacks)
#include "tst_WebDbAttacks.moc"
