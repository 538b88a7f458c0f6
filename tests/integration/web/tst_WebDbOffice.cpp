// The web database serving an office: idle kept-alive connections hold no
// database worker, and answers go compressed to clients that ask.
#include "WebDbFixture.h"

#include "core/data/web/GzipAnswer.h"

#include <httplib.h>

#include <QElapsedTimer>
#include <QUrl>

using namespace tess;
using namespace tess::webtest;

// Each test gets a server from m_web and reaches it either with raw httplib clients, which show
// the bytes and headers as they travel, or with the program's own Client; m_prompter is handed to
// the shared setup macro together with the fixture.
class TestWebDbOffice : public QObject
{
    Q_OBJECT

    WebDbFixture m_web;
    std::shared_ptr<ScriptedPrompter> m_prompter = std::make_shared<ScriptedPrompter>();

    // Stops the server, lets the caller edit its configuration, and starts it again; a failed
    // start is recorded as a test failure carrying the server's error text.
    void restart(const std::function<void(WebDbConfig &)> &change)
    {
        m_web.stop();
        change(m_web.config);
        QString error;
        QVERIFY2(m_web.start(&error), qPrintable(error));
    }
    std::string path(const std::string &page) const { return m_web.config.basePath.toStdString() + page; }
    // Logs on as admin over a kept-alive connection and hands back the client, ready for further
    // requests; the cookie becomes the name=value part of Set-Cookie, the text before the first
    // ';' (for "s=abc; Path=/" that is "s=abc"). If the logon request gets no answer, the cookie
    // is left as the caller passed it.
    std::unique_ptr<httplib::Client> loggedOnClient(std::string *cookie) const
    {
        auto c = std::make_unique<httplib::Client>("127.0.0.1", m_web.server->port());
        c->set_keep_alive(true);
        c->set_read_timeout(20, 0);
        c->set_decompress(false); // the bytes as they travel
        const auto logon = c->Get(path("logon.asp?ID=admin&PW=" + QUrl::toPercentEncoding(kAdminPassword).toStdString()).c_str());
        if (logon) {
            const std::string set = logon->get_header_value("Set-Cookie");
            *cookie = set.substr(0, set.find(';'));
        }
        return c;
    }
    // The SQL is percent-encoded so spaces, '*' and '=' survive as one query parameter.
    std::string getData(const QString &sql) const
    {
        return path("getdata.asp?ID=" + QUrl::toPercentEncoding(sql).toStdString());
    }

private slots:
    TESS_WEBDB_TEST_SETUP(m_web, m_prompter)

    void idleKeptAliveConnectionsHoldNoDatabaseWorker()
    {
        // Two database workers against a 30-second keep-alive: a worker held per open connection
        // would run out after the second workstation.
        restart([](WebDbConfig &c) {
            c.workers = 2;
            c.keepAliveSeconds = 30;
        });
        // Twice as many workstations as database workers, each with a
        // kept-alive connection that has done its work and now waits.
        std::vector<std::unique_ptr<httplib::Client>> idle;
        // Each of the six requests gets its answer and leaves its connection open, so at the end
        // six idle connections are open against two workers.
        for (int i = 0; i < 6; ++i) {
            std::string cookie;
            idle.push_back(loggedOnClient(&cookie));
            const auto r = idle.back()->Get(getData("select count(*) from users").c_str(), {{"Cookie", cookie}});
            QVERIFY(r && r->status == 200);
        }
        // The timer covers the new client's logon and its first query, both of which need a
        // worker.
        Client c(m_web.base);
        QElapsedTimer t;
        t.start();
        QVERIFY(c.logon("admin", kAdminPassword));
        Recordset rs;
        QVERIFY(c.backend->open(rs, m_web.base, "select count(*) from users"));
        // Held workers would keep it waiting for the idle connections'
        // 30 seconds.
        QVERIFY2(t.elapsed() < 3000, qPrintable(QString::number(t.elapsed())));
    }

    void answersAreCompressedForClientsThatAsk()
    {
        {
            // 300 rows in one transaction give an answer large enough to be worth compressing.
            DataGateway owner;
            owner.setConnection(m_web.connection);
            QSqlDatabase db = owner.database();
            db.transaction();
            QSqlQuery q(db);
            q.prepare(QStringLiteral("insert into Task (TskName, PercentComplete) values (?, 10)"));
            for (int i = 0; i < 300; ++i) {
                q.addBindValue(QStringLiteral("Task number %1 of the office").arg(i));
                QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
            }
            QVERIFY(db.commit());
        }
        std::string cookie;
        auto c = loggedOnClient(&cookie);
        const std::string many = getData("select * from Task order by PKey");
        // The same query asked three ways on one connection: compression refused outright, gzip
        // offered, and gzip offered with quality 0, which under HTTP means gzip is not acceptable.
        const auto plain = c->Get(many.c_str(), {{"Cookie", cookie}, {"Accept-Encoding", "identity"}});
        const auto packed = c->Get(many.c_str(), {{"Cookie", cookie}, {"Accept-Encoding", "gzip, deflate"}});
        const auto refused = c->Get(many.c_str(), {{"Cookie", cookie}, {"Accept-Encoding", "gzip;q=0"}});
        // A one-value answer, gzip offered, checks that small answers are sent as they are.
        const auto small = c->Get(getData("select count(*) from Task").c_str(), {{"Cookie", cookie}, {"Accept-Encoding", "gzip"}});
        QVERIFY(plain && packed && refused && small);
        QVERIFY(!plain->has_header("Content-Encoding"));
        QCOMPARE(packed->get_header_value("Content-Encoding"), std::string("gzip"));
        // Repetitive task rows must pack to less than a quarter of their plain size.
        QVERIFY(packed->body.size() * 4 < plain->body.size());
        QCOMPARE(GzipAnswer::decompress(QByteArray::fromStdString(packed->body), 1 << 24).value_or(QByteArray()),
                 QByteArray::fromStdString(plain->body));
        QVERIFY(!refused->has_header("Content-Encoding"));
        QVERIFY(!small->has_header("Content-Encoding"));

        // The program unpacks what it asked for.
        Client program(m_web.base);
        // The program asks for compressed answers only after this opt-in, then must still read all
        // 300 rows and the last task name correctly.
        program.backend->setCompressedAnswers(true);
        QVERIFY(program.logon("admin", kAdminPassword));
        Recordset rs;
        QVERIFY(program.gateway.openRecordset(rs, "select * from Task order by PKey"));
        QCOMPARE(rs.recordCount(), 300);
        rs.moveLast();
        QCOMPARE(rs.value("TskName").toString(), QStringLiteral("Task number 299 of the office"));
    }
};

QTEST_GUILESS_MAIN(TestWebDbOffice)
#include "tst_WebDbOffice.moc"
