/*
 * Checks MxLookup, and SmtpClient's use of it, against a loopback DNS server whose port and
 * resolv.conf path come from the environment. configure() points each MxLookup at both before any
 * query; MXQuery returns the exchanger the tests expect or an empty string, with exchangers()
 * listing every record found and localDomain() reporting the domain named in resolv.conf. A client
 * with no SMTP host falls back to an MX query, and the admin tool's "mx" command is run as a
 * separate process.
 */
#include "core/app/settings/IniFile.h"
#include "core/mail/SendMailSettings.h"
#include "core/mail/SmtpClient.h"
#include "core/mail/MxLookup.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <QProcess>
#include <QTest>

using tess::MxLookup;

// MX lookups against the loopback dnsmasq (tools/services/dns.sh), whose
// resolv.conf names "lan.test" as the local domain.
class TestMxLookup : public QObject
{
    Q_OBJECT

    static void configure(MxLookup &mx)
    {
        mx.setResolvConfPath(qEnvironmentVariable("TESSARINE_DNS_RESOLV"));
        // setDnsServer takes "host:port" text and returns whether it was accepted.
        QVERIFY(mx.setDnsServer(QStringLiteral("127.0.0.1:") + qEnvironmentVariable("TESSARINE_DNS_PORT")));
    }

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("TESSARINE_DNS_PORT"))
            QSKIP("the loopback DNS server is not running (tools/services/dns.sh)");
    }

    void lookups_data()
    {
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QString>("expected");
        // example.test has records of preference 10 and 20; the one with 10 is returned.
        QTest::newRow("lowest preference of two") << "example.test" << "mx10.example.test";
        QTest::newRow("single record") << "single.example.test" << "only.example.test";
        // The name has no record of its own, so the lookup climbs through its parents within the
        // local domain and finds the one for lan.test's mail host.
        QTest::newRow("parent within the local domain") << "a.b.office.lan.test" << "mail.lan.test";
        // Outside the local domain there is no climb, so this returns empty although example.test
        // itself has an MX record.
        QTest::newRow("sub-domain outside the local domain") << "sub.example.test" << "";
        QTest::newRow("no such domain") << "nothing.test" << "";
        // Thirty records do not fit one datagram: the best comes over TCP.
        QTest::newRow("truncated answer") << "many.example.test" << "exchanger-with-a-long-name-30.many.example.test";
    }
    void lookups()
    {
        QFETCH(QString, domain);
        QFETCH(QString, expected);
        MxLookup mx;
        configure(mx);
        QCOMPARE(mx.MXQuery(domain), expected);
        // lastError stays empty even when nothing is found, so an empty answer is not an error.
        QCOMPARE(mx.lastError(), QString());
        QCOMPARE(mx.localDomain(), QStringLiteral("lan.test"));
        // Only the truncated answer is checked for holding all 30 records.
        if (domain == u"many.example.test")
            QCOMPARE(mx.exchangers().size(), 30);
    }

    void bothExchangersAreListedInOrder()
    {
        MxLookup mx;
        configure(mx);
        mx.MXQuery(QStringLiteral("example.test"));
        QCOMPARE(mx.exchangers().size(), 2);
        // Index 1 is the second exchanger, the one of preference 20, after mx10.
        QCOMPARE(mx.exchangers().at(1).host, QStringLiteral("mx20.example.test"));
        QCOMPARE(mx.exchangers().at(1).preference, quint16(20));
    }

    // With no SMTP host set, Send starts an MX query without a domain, fails with "Incorrect SMTP
    // Host Name", and the client's own MXQuery later names its domain in the status text.
    void clientWithoutHostAsksForTheLocalDomain()
    {
        // "lan.test" itself has no MX record, so no host can be found.
        QTemporaryDir dir;
        tess::SmtpClient mail(tess::SendMailSettings(tess::IniFile(dir.filePath("t.ini"))));
        configure(mail.mxLookup());
        QSignalSpy status(&mail, &tess::SmtpClient::Status);
        QSignalSpy failed(&mail, &tess::SmtpClient::SendFailed);
        mail.setFrom(QStringLiteral("me@example.test"));
        mail.setRecipient(QStringLiteral("a@example.test"));
        QVERIFY(!mail.Send());
        QCOMPARE(status.first().first().toString(), QStringLiteral("Performing MX Query"));
        QCOMPARE(failed.first().first().toString(), QStringLiteral("Incorrect SMTP Host Name\r\n"));
        QCOMPARE(mail.MXQuery(QStringLiteral("example.test")), QStringLiteral("mx10.example.test"));
        QCOMPARE(status.last().first().toString(), QStringLiteral("Performing MX Query, Domain: example.test"));
    }

    // Runs the admin tool's "mx" command with the same server and resolv.conf; a valid domain
    // prints the best exchanger and exits 0, while a bare "abc" exits non-zero with an error on
    // stderr.
    void commandLine()
    {
        const QString admin = qEnvironmentVariable("TESSARINE_BUILD_DIR") + "/src/admin/tessarine-admin";
        if (!QFile::exists(admin))
            QSKIP("tessarine-admin is not built");
        const QStringList dns = {"--dns", "127.0.0.1:" + qEnvironmentVariable("TESSARINE_DNS_PORT"), "--resolv",
                                 qEnvironmentVariable("TESSARINE_DNS_RESOLV")};
        QProcess p;
        p.start(admin, QStringList{"mx", "example.test"} + dns);
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(p.readAllStandardOutput().trimmed(), QByteArray("mx10.example.test"));
        p.start(admin, QStringList{"mx", "abc"} + dns);
        QVERIFY(p.waitForFinished(20000));
        QVERIFY(p.exitCode() != 0);
        QVERIFY(p.readAllStandardError().contains("No Valid Domain Specified"));
    }
};

QTEST_GUILESS_MAIN(TestMxLookup)
#include "tst_MxLookup.moc"
