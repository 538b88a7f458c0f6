#include "core/app/settings/IniFile.h"
#include "core/mail/SendMailSettings.h"
#include "core/mail/SmtpClient.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tess;

// Properties, validation and stored settings of the SMTP client; nothing
// here talks to a server.
class TestSendMailClient : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString iniPath() const { return m_dir.filePath(QStringLiteral("Tessarine.ini")); }
    SendMailSettings settings() const { return SendMailSettings(IniFile(iniPath())); }

private slots:
    void init() { QFile::remove(iniPath()); }

    void settingsAreWrittenAndReadBackButNeverThePassword()
    {
        {
            SmtpClient mail(settings());
            QVERIFY(!mail.PersistentSettings());
            mail.setSMTPHostValidation(0);
            mail.setPersistentSettings(true);
            mail.setSMTPHost(QStringLiteral("smtp.example.org"));
            mail.setSMTPPort(587);
            mail.setFrom(QStringLiteral("me@example.org"));
            mail.setUserName(QStringLiteral("me"));
            mail.setPassword(QStringLiteral("top-secret"));
            mail.setUseAuthentication(true);
            mail.setConnectTimeout(121); // out of range: kept 40, but written
            mail.setTls(SmtpClient::TlsMode::Implicit);
        }
        IniFile ini(iniPath());
        const QString s = SendMailSettings::Section;
        QCOMPARE(ini.read(s, "PersistentSettings"), QStringLiteral("-1"));
        QCOMPARE(ini.read(s, "RemoteHost"), QStringLiteral("smtp.example.org"));
        QCOMPARE(ini.read(s, "RemotePort"), QStringLiteral("587"));
        QCOMPARE(ini.read(s, "UseAuthentication"), QStringLiteral("-1"));
        QCOMPARE(ini.read(s, "ConnectTimeout"), QStringLiteral("121"));
        QFile f(iniPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(!f.readAll().contains("top-secret"));

        SmtpClient again(settings());
        QVERIFY(again.PersistentSettings());
        QCOMPARE(again.SMTPHost(), QStringLiteral("smtp.example.org"));
        QCOMPARE(again.SMTPPort(), 587);
        QCOMPARE(again.from(), QStringLiteral("me@example.org"));
        QCOMPARE(again.UserName(), QStringLiteral("me"));
        QVERIFY(again.UseAuthentication());
        QCOMPARE(again.ConnectTimeout(), 40);
        QCOMPARE(again.Tls(), SmtpClient::TlsMode::Implicit);
    }

    void storedSettingsIgnoredUnlessPersistent()
    {
        IniFile ini(iniPath());
        ini.write(SendMailSettings::Section, "RemoteHost", "smtp.example.org");
        ini.write(SendMailSettings::Section, "PersistentSettings", "0");
        SmtpClient mail(settings());
        QVERIFY(mail.SMTPHost().isEmpty());
        mail.setFrom(QStringLiteral("x@example.org"));
        QVERIFY(!ini.contains(SendMailSettings::Section, "From"));
    }

    void rangesKeepThePreviousValue()
    {
        SmtpClient mail(settings());
        mail.setConnectTimeout(0);
        mail.setConnectTimeout(121);
        QCOMPARE(mail.ConnectTimeout(), 40);
        mail.setConnectTimeout(7);
        QCOMPARE(mail.ConnectTimeout(), 7);
        mail.setConnectRetry(21);
        QCOMPARE(mail.ConnectRetry(), 4);
        mail.setMessageTimeout(-30);
        QCOMPARE(mail.MessageTimeout(), 30);
        mail.setSMTPPort(70000);
        QCOMPARE(mail.SMTPPort(), 25);
        QVERIFY(mail.pendingErrors().contains(QStringLiteral("Incorrect Remote Port")));
        mail.setSMTPPort(2525);
        QVERIFY(mail.pendingErrors().isEmpty());
    }

    void recipientListsAreSplitAndCleaned()
    {
        SmtpClient mail(settings());
        mail.setRecipient(QStringLiteral(" a@example.org ;b@example.org\r\n; "));
        QCOMPARE(mail.Recipient(), QStringLiteral("a@example.org;b@example.org"));
        const MailMessage m = mail.composedMessage();
        QCOMPARE(m.to, QStringList({"a@example.org", "b@example.org"}));
    }

    void sendReportsEveryRecordedError_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("cc");
        QTest::addColumn<bool>("htmlAsUuencode");
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("nothing set") << "" << "" << "" << false
                                     << QStringList{"Incorrect Sender E-mail Address", "No Recipient E-mail Address Specified"};
        QTest::newRow("bad addresses") << "me@example" << "a@example.org;bad" << "c@@x" << false
                                       << QStringList{"Incorrect Sender E-mail Address", "Incorrect Recipient E-mail Address",
                                                      "Incorrect Cc: Recipient E-mail Address"};
        QTest::newRow("html needs mime") << "me@example.org" << "a@example.org" << "" << true
                                         << QStringList{"Sending HTML requires MIME encoding"};
    }
    void sendReportsEveryRecordedError()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, cc);
        QFETCH(bool, htmlAsUuencode);
        QFETCH(QStringList, errors);
        SmtpClient mail(settings());
        QSignalSpy failed(&mail, &SmtpClient::SendFailed);
        QSignalSpy succeeded(&mail, &SmtpClient::SendSuccesful);
        mail.setFrom(from);
        mail.setRecipient(to);
        mail.setCcRecipient(cc);
        if (htmlAsUuencode) {
            mail.setAsHTML(true);
            mail.setEncodeType(1);
        }
        QVERIFY(!mail.Send());
        QCOMPARE(failed.size(), 1);
        QCOMPARE(succeeded.size(), 0);
        const QString explanation = failed.first().first().toString();
        for (const QString &e : errors)
            QVERIFY2(explanation.contains(e + "\r\n"), qPrintable(explanation));
        QVERIFY(mail.pendingErrors().isEmpty()); // a new, empty collection
    }

    void tooManyRecipientsAndMissingAttachment()
    {
        SmtpClient mail(settings());
        QSignalSpy failed(&mail, &SmtpClient::SendFailed);
        mail.setMaxRecipients(2);
        mail.setFrom(QStringLiteral("me@example.org"));
        mail.setRecipient(QStringLiteral("a@example.org;b@example.org"));
        mail.setBccRecipient(QStringLiteral("c@example.org"));
        mail.setAttachment(m_dir.filePath(QStringLiteral("missing.pdf")));
        QVERIFY(!mail.Send());
        const QString explanation = failed.first().first().toString();
        QVERIFY(explanation.contains(QStringLiteral("Too many recipients")));
        QVERIFY(explanation.contains(QStringLiteral("The file you tried to attach does not exist")));
    }

    void hostValidation()
    {
        SmtpClient mail(settings());
        mail.setSMTPHostValidation(1);
        mail.setSMTPHost(QStringLiteral("not a host"));
        QVERIFY(mail.SMTPHost().isEmpty());
        QVERIFY(mail.pendingErrors().contains(QStringLiteral("Incorrect SMTP Host Name")));
        mail.setSMTPHost(QStringLiteral("smtp.example.org"));
        QCOMPARE(mail.SMTPHost(), QStringLiteral("smtp.example.org"));
        QVERIFY(mail.pendingErrors().isEmpty());
        mail.setSMTPHostValidation(3);
        mail.setPOP3Host(QStringLiteral("127.0.0.1"));
        QCOMPARE(mail.POP3Host(), QStringLiteral("127.0.0.1"));
        mail.setPOP3Host(QStringLiteral("no-such-host.invalid"));
        QVERIFY(mail.pendingErrors().contains(QStringLiteral("Incorrect  POP3 Host Name")));
    }
};

QTEST_GUILESS_MAIN(TestSendMailClient)
#include "tst_SendMailClient.moc"
