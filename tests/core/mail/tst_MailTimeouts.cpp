/*
 * Tests that the mail code gives up on peers that stay silent or refuse, within bounded time and
 * with a readable message. A UDP socket that never replies serves as the DNS server for MxLookup.
 * A TCP server that accepts but never greets tests SmtpClient's connect time-out, and a port
 * closed just after binding tests a refused connection. Each test configures the client, queries
 * or sends once, then checks the elapsed time, the error text and the signals.
 */
#include "core/app/settings/IniFile.h"
#include "core/mail/SendMailSettings.h"
#include "core/mail/SmtpClient.h"
#include "core/mail/MxLookup.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

using namespace tess;

// Peers that never answer: the waits must end, with a clear message.
class TestMailTimeouts : public QObject
{
    Q_OBJECT

private slots:
    void silentDnsServerTimesOutAfterOneRetry()
    {
        QUdpSocket silent;
        // Port 0 lets the system choose a free port, which is read back through localPort().
        QVERIFY(silent.bind(QHostAddress::LocalHost, 0));
        MxLookup mx;
        // With no resolver file, only the server set on the next line is asked.
        mx.setResolvConfPath(QStringLiteral("/nonexistent"));
        QVERIFY(mx.setDnsServer(QStringLiteral("127.0.0.1:%1").arg(silent.localPort())));
        mx.setTimeoutMs(300);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(mx.MXQuery(QStringLiteral("example.com")).isEmpty());
        // Two waits of 300 ms, the first try and one retry, give at least 550 ms with 50 ms of
        // tolerance. The 3000 ms bound catches waits that run on.
        QVERIFY(clock.elapsed() >= 550 && clock.elapsed() < 3000);
        QVERIFY2(mx.lastError().startsWith(QStringLiteral("Problem receiving MX query")), qPrintable(mx.lastError()));
        int datagrams = 0;
        while (silent.hasPendingDatagrams()) {
            // A query for example.com is 29 bytes. That is a 12-byte DNS header, plus 13 for the
            // encoded name (7 for example, 3 for com, their two length bytes and the closing
            // zero), plus 4 for type and class.
            QCOMPARE(silent.receiveDatagram().data().size(), 29);
            ++datagrams;
        }
        QCOMPARE(datagrams, 2);
    }

    void lookupErrorsBeforeAnyPacket()
    {
        MxLookup mx;
        mx.setResolvConfPath(QStringLiteral("/nonexistent"));
        QVERIFY(mx.MXQuery(QStringLiteral("example.com")).isEmpty());
        QCOMPARE(mx.lastError(), QStringLiteral("No DNS entries found, MX Query cannot contine."));
        QVERIFY(mx.setDnsServer(QStringLiteral("127.0.0.1:9")));
        QVERIFY(!mx.setDnsServer(QStringLiteral("not an address")));
        // Both names are refused as invalid before any packet is sent, even though a server is now
        // set.
        for (const QString &bad : {QStringLiteral("a.io"), QStringLiteral("bad name.example.com")}) {
            QVERIFY(mx.MXQuery(bad).isEmpty());
            QCOMPARE(mx.lastError(), QStringLiteral("No Valid Domain Specified"));
        }
    }

    void smtpServerWithoutGreetingTimesOut()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        QList<QTcpSocket *> accepted;
        // The accepted socket is kept and never written to, so the client waits for a greeting
        // that never comes.
        connect(&server, &QTcpServer::newConnection, this, [&] { accepted.append(server.nextPendingConnection()); });
        QTemporaryDir dir;
        SmtpClient mail(SendMailSettings(IniFile(dir.filePath("t.ini"))));
        QSignalSpy failed(&mail, &SmtpClient::SendFailed);
        mail.setSMTPHost(QStringLiteral("127.0.0.1"));
        mail.setSMTPPort(server.serverPort());
        mail.setConnectTimeout(1);
        mail.setConnectRetry(1);
        mail.setFrom(QStringLiteral("me@example.org"));
        mail.setRecipient(QStringLiteral("a@example.org"));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!mail.Send());
        QVERIFY(clock.elapsed() < 5000);
        // A single accepted connection shows that setConnectRetry(1) allowed only one attempt.
        QCOMPARE(accepted.size(), 1);
        QCOMPARE(failed.size(), 1);
        QVERIFY(failed.first().first().toString().contains(
            QStringLiteral("Timeout occurred: The SMTP Host did not respond to the request")));
    }

    void closedPortIsRetriedThenReported()
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close(); // nothing listens there now
        QTemporaryDir dir;
        SmtpClient mail(SendMailSettings(IniFile(dir.filePath("t.ini"))));
        QSignalSpy failed(&mail, &SmtpClient::SendFailed);
        QSignalSpy status(&mail, &SmtpClient::Status);
        mail.setSMTPHost(QStringLiteral("127.0.0.1"));
        mail.setSMTPPort(port);
        // A retry is allowed here, yet only one SendFailed may follow.
        mail.setConnectRetry(2);
        mail.setFrom(QStringLiteral("me@example.org"));
        mail.setRecipient(QStringLiteral("a@example.org"));
        QVERIFY(!mail.Send());
        QCOMPARE(failed.size(), 1);
        const QString text = failed.first().first().toString();
        // One plain account of what happened: no time-out was waited for.
        QVERIFY2(!text.contains(QStringLiteral("Timeout occurred")), qPrintable(text));
        QVERIFY2(text.startsWith(QStringLiteral("The SMTP server 127.0.0.1:%1 does not answer: ").arg(port))
                     && text.contains(QStringLiteral("refused"), Qt::CaseInsensitive),
                 qPrintable(text));
        // The first Status signal names the host being connected to.
        QCOMPARE(status.first().first().toString(), QStringLiteral("Connecting to SMTP Server (127.0.0.1)..."));
    }
};

QTEST_GUILESS_MAIN(TestMailTimeouts)
#include "tst_MailTimeouts.moc"
