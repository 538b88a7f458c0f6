// What an anonymous client does to tessarine-webdb's sockets and memory,
// against the server as its own process (the HTTP layer is the same over
// either database, so SQLite serves): endless or unterminated heads, bodies
// without a length, many slow clients, slow TLS handshakes.
#include "RawHttp.h"
#include "WebDbProcess.h"

#include <QProcess>

#include <QUrl>

#include <atomic>
#include <thread>

using namespace tess;
using namespace tess::webtest;

class TestWebDbHttpAttacks : public QObject
{
    Q_OBJECT

    std::shared_ptr<ScriptedPrompter> m_prompter = std::make_shared<ScriptedPrompter>();

    static QString testCertificate() { return qEnvironmentVariable("TESSARINE_SMTP_CAFILE"); }
    static QStringList tlsArgs()
    {
        const QString ca = testCertificate();
        return {"--tls-cert", ca, "--tls-key", QFileInfo(ca).absolutePath() + QStringLiteral("/key.pem")};
    }

private slots:
    void initTestCase()
    {
        Prompter::install(m_prompter);
        DataGateway::setDefaultSchemaHooks(Schema::columnType, Schema::canonicalColumnName);
    }

    // Each stream goes on for 64 MB unless the server stops taking it;
    // the server must stop it early and keep its memory.
    void endlessRequestsAreCutOff_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("filler");
        const QByteArray page = "/tessarine/putdata.asp";
        QTest::newRow("endless header lines") << QByteArray("GET /tessarine/logon.asp HTTP/1.1\r\nHost: x\r\n")
                                              << QByteArray("X-Pad: 0123456789abcdef0123456789abcdef\r\n").repeated(1600);
        QTest::newRow("header line without newline") << QByteArray("GET /tessarine/logon.asp HTTP/1.1\r\nX-Pad: ")
                                                      << QByteArray(65536, 'a');
        QTest::newRow("request line without newline") << QByteArray("GET /tessarine/logon.asp?ID=") << QByteArray(65536, 'a');
        QTest::newRow("body without length") << QByteArray("POST " + page + " HTTP/1.1\r\nHost: x\r\n\r\n")
                                             << QByteArray(65536, '<');
        QTest::newRow("chunked in capitals")
            << QByteArray("POST " + page + " HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: CHUNKED\r\n\r\n")
            << QByteArray("10000\r\n" + QByteArray(65536, '<') + "\r\n");
    }
    void endlessRequestsAreCutOff()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, filler);
        WebDbProcess server;
        const QString error = server.start({});
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const qint64 before = server.residentKb();
        RawSocket s;
        QVERIFY(s.connect(server.port));
        qint64 sent = 0;
        bool taken = s.send(head);
        while (taken && sent < 64ll * 1024 * 1024) {
            taken = s.send(filler);
            sent += filler.size();
        }
        QVERIFY2(!taken, "the server read all 64 MB");
        QVERIFY2(sent < 16ll * 1024 * 1024, qPrintable(QString::number(sent)));
        const qint64 grown = server.residentKb() - before;
        QVERIFY2(grown < 16 * 1024, qPrintable(QStringLiteral("%1 kB more").arg(grown)));
    }

    // One user asks for large answers over and over and never reads them:
    // what the server holds for that user stays bounded.
    void unreadAnswersOfOneUserAreBounded()
    {
        WebDbProcess server;
        QString error = server.start({"--max-answer-mb", "16"});
        QVERIFY2(error.isEmpty(), qPrintable(error));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "big-rows");
            db.setDatabaseName(server.dir.filePath(QStringLiteral("web.db")));
            QVERIFY(db.open());
            QSqlQuery q(db);
            q.prepare(QStringLiteral("insert into Task (TskName, Notes) values ('big', ?)"));
            q.addBindValue(QString(1000 * 1000, u'x'));
            for (int i = 0; i < 10; ++i)
                QVERIFY(q.exec());
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase("big-rows");
        const QByteArray logon = rawGet(server.port, "/tessarine/logon.asp?ID=clerk&PW=" + QUrl::toPercentEncoding(kClerkPassword));
        const int at = logon.indexOf("TESSSESSION=");
        QVERIFY(at >= 0);
        const QByteArray cookie = logon.mid(at, logon.indexOf(';', at) - at);
        const qint64 before = server.residentKb();
        std::vector<RawSocket> readers(30);
        for (RawSocket &s : readers) {
            s.receiveBuffer = 4096;
            QVERIFY(s.connect(server.port));
            QVERIFY(s.send("GET /tessarine/getdata.asp?ID=select%20*%20from%20Task HTTP/1.1\r\nHost: x\r\nCookie: "
                           + cookie + "\r\n\r\n"));
            QThread::msleep(150); // one after the other: none waits for a worker
        }
        QThread::msleep(1000);
        const qint64 grown = server.residentKb() - before;
        qInfo() << "resident growth with 30 unread answers of 10 MB:" << grown / 1024 << "MB";
        QVERIFY2(grown < 150 * 1024, qPrintable(QStringLiteral("%1 kB more").arg(grown)));
    }

    // A port already taken is refused with the system's reason.
    void listeningErrorSaysWhy()
    {
        WebDbProcess first;
        const QString error = first.start({});
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QProcess second;
        second.start(QStringLiteral(TESSARINE_WEBDB_PATH),
                     {"--sqlite", first.dir.filePath(QStringLiteral("web.db")), "--listen",
                      QStringLiteral("127.0.0.1:%1").arg(first.port)});
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitCode(), 1);
        const QByteArray said = second.readAllStandardError();
        QVERIFY2(said.contains("Address already in use"), said.constData());
    }

    // A second request pipelined behind the first and then trickled has
    // the deadline of any request, not the time left of the first's.
    void pipelinedTrickleIsCutOffInTime()
    {
        WebDbProcess server;
        const QString error = server.start(QStringList{"--request-seconds", "2"});
        QVERIFY2(error.isEmpty(), qPrintable(error));
        RawSocket s;
        QVERIFY(s.connect(server.port));
        QVERIFY(s.send("GET /tessarine/logon.asp?ID=a&PW=b HTTP/1.1\r\nHost: x\r\n\r\nGET /tessarine/logon.asp?ID="));
        const QByteArray trickle("abcdefgh");
        QElapsedTimer t;
        t.start();
        bool closed = false;
        for (int i = 0; i < 30 && !closed; ++i)
            closed = !s.send(trickle.mid(i % trickle.size(), 1)) || s.closedByPeer(500);
        QVERIFY2(closed, "the trickled second request outlived its deadline");
        QVERIFY2(t.elapsed() < 6000, qPrintable(QString::number(t.elapsed())));
    }

    // Several hundred clients sending a byte now and then (before the
    // request or inside the TLS handshake) must not keep anyone out, and
    // each is closed at its deadline, however it trickles.
    void slowClientsDoNotKeepOthersOut_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::newRow("plain") << false;
        QTest::newRow("tls") << true;
    }
    void slowClientsDoNotKeepOthersOut()
    {
        QFETCH(bool, tls);
        if (tls && testCertificate().isEmpty())
            QSKIP("No test certificate (TESSARINE_SMTP_CAFILE).");
        WebDbProcess server;
        const QString error = server.start(QStringList{"--request-seconds", "3"} + (tls ? tlsArgs() : QStringList()),
                                           tls ? QStringLiteral("https") : QStringLiteral("http"));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // A TLS ClientHello's first bytes, or a request's.
        const QByteArray trickle = tls ? QByteArray::fromHex("16030100c8010000c40303") : QByteArray("GET /tessarine/logon.asp?ID=");
        std::atomic<bool> done{false};
        std::atomic<int> cutOff{0};
        std::thread slow([&] {
            std::vector<RawSocket> sockets(300);
            for (size_t i = 0; i < sockets.size(); ++i)
                sockets[i].connect(server.port, loopbackAddress(int(i % 20)).constData());
            for (int round = 0; !done; ++round) {
                for (RawSocket &s : sockets) {
                    if (s.isOpen() && !s.send(trickle.mid(round % trickle.size(), 1))) {
                        s.close();
                        ++cutOff;
                    }
                }
                for (int i = 0; i < 10 && !done; ++i)
                    QThread::msleep(50);
            }
        });
        QThread::msleep(1500);
        Client c(server.base);
        if (tls)
            c.backend->setCaFile(testCertificate());
        QElapsedTimer t;
        t.start();
        const bool in = c.logon("admin", kAdminPassword);
        const qint64 ms = t.elapsed();
        // One more, watched: trickling a byte every 500 ms, it must be gone
        // within its 3 s.
        RawSocket watched;
        QVERIFY(watched.connect(server.port, "127.0.9.9"));
        bool closed = false;
        QElapsedTimer w;
        w.start();
        for (int i = 0; i < 12 && !closed; ++i) {
            closed = !watched.send(trickle.mid(i % trickle.size(), 1)) || watched.closedByPeer(500);
        }
        const qint64 watchedMs = w.elapsed();
        done = true;
        slow.join();
        QVERIFY(in);
        QVERIFY2(ms < 2000, qPrintable(QString::number(ms)));
        QVERIFY2(closed, "a trickling connection outlived its deadline");
        QVERIFY2(watchedMs < 4500, qPrintable(QString::number(watchedMs)));
    }
};

QTEST_GUILESS_MAIN(TestWebDbHttpAttacks)
#include "tst_WebDbHttpAttacks.moc"
