/*
 * Sends real messages through SmtpClient to the loopback peers on ports taken from the
 * environment, then reads back what a peer spooled: decoded headers and parts, the raw bytes, the
 * recipients and the session's command log. client() sets host, port, timeouts and sender; each
 * test adds recipients, content, login and TLS mode, then calls Send while QSignalSpy records the
 * Status, Progress, SendSuccesful and SendFailed signals. A random tag in the subject finds the
 * message in the shared spool through findMessage. The admin tool's send-mail command is driven
 * the same way as a separate process.
 */
#include "PeerSpool.h"

#include "core/app/settings/IniFile.h"
#include "core/mail/SendMailSettings.h"
#include "core/mail/SmtpClient.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tess;
using tess::test::findMessage;
using tess::test::ReceivedMessage;

// Sends real messages to the loopback aiosmtpd and dovecot peers and checks
// what arrived, as a standard MIME parser reads it, and the command order.
class TestSmtpDelivery : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // qEnvironmentVariableIntValue gives 0 when the variable is unset or not a number.
    static int port(const char *name) { return qEnvironmentVariableIntValue(name); }

    // The TLS mode is left at its default, which the login test shows is StartTls; tests against
    // peers without TLS set None themselves.
    std::unique_ptr<SmtpClient> client(const char *portVariable)
    {
        auto mail = std::make_unique<SmtpClient>(SendMailSettings(IniFile(m_dir.filePath("Tessarine.ini"))));
        mail->setSMTPHost(QStringLiteral("127.0.0.1"));
        mail->setSMTPPort(port(portVariable));
        mail->setConnectTimeout(5);
        mail->setMessageTimeout(10);
        mail->setFrom(QStringLiteral("sender@example.test"));
        return mail;
    }

    // Returns the full path, or an empty string when the file cannot be opened; data is written
    // unchanged.
    QString writeFile(const QString &name, const QByteArray &data)
    {
        QFile f(m_dir.filePath(name));
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(data);
        return f.fileName();
    }

    // The generator is seeded with the size, so a given size yields the same bytes on every run.
    static QByteArray randomBytes(int size)
    {
        QByteArray b(size, Qt::Uninitialized);
        QRandomGenerator gen(size);
        for (char &c : b)
            c = char(gen.bounded(256));
        return b;
    }

    // Removes every CR so a body compares the same whatever line endings came back.
    static QString withoutCr(QString s) { return s.remove(u'\r'); }

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("TESSARINE_SMTP_AUTH_PORT") || qEnvironmentVariableIsEmpty("TESSARINE_SMTP_SPOOL"))
            QSKIP("the loopback SMTP peers are not running (tools/services/smtp.sh)");
    }

    void mimeMessageArrivesIntact()
    {
        const QString tag = test::uniqueTag();
        auto mail = client("TESSARINE_SMTP_AUTH_PORT");
        mail->setTls(SmtpClient::TlsMode::None); // this peer has no TLS: a login in clear only when asked for
        mail->setUseAuthentication(true);
        mail->setUserName(qEnvironmentVariable("TESSARINE_SMTP_USER"));
        mail->setPassword(qEnvironmentVariable("TESSARINE_SMTP_PASSWORD"));
        mail->setFromDisplayName(QStringLiteral("Zoë Sender"));
        // Addresses split on ";" pair in order with the display names below, giving "José Núñez
        // <ann@...>, Дмитрий <dima@...>" in the To header.
        mail->setRecipient(QStringLiteral("ann@example.test; dima@example.test"));
        mail->setRecipientDisplayName(QStringLiteral("José Núñez;Дмитрий"));
        mail->setCcRecipient(QStringLiteral("copy@example.test"));
        // The Bcc address must receive a RCPT TO but appear nowhere in the raw message.
        mail->setBccRecipient(QStringLiteral("hidden@example.test"));
        mail->setSubject(QStringLiteral("Grüße ☃ ") + tag);
        mail->setReplyToAddress(QStringLiteral("reply@example.test"));
        const QString longLine = QString(2000, u'L');
        // Lines starting with "." and a lone "." need dot-stuffing to survive DATA; the
        // 2000-character line comes back as 998 + 998 + 4 characters on three lines.
        const QString body = QStringLiteral("Hello Дмитрий\n.leading dot\n.\n..two\n") + longLine + QStringLiteral("\nend");
        mail->setMessage(body);
        const QByteArray big = randomBytes(100 * 1024);
        // A line holding only "." inside the attachment would end DATA early if it were not
        // encoded.
        const QByteArray named = QByteArrayLiteral("Inhalt\r\n.\r\n");
        const QString bigPath = writeFile("data.bin", big);
        const QString namedPath = writeFile(QStringLiteral("Übersicht €.txt"), named);
        // An empty file must still arrive as an empty part.
        const QString emptyPath = writeFile("empty.dat", {});
        mail->setAttachment(bigPath + ";" + namedPath + ";" + emptyPath);

        QSignalSpy status(mail.get(), &SmtpClient::Status);
        QSignalSpy progress(mail.get(), &SmtpClient::Progress);
        QSignalSpy succeeded(mail.get(), &SmtpClient::SendSuccesful);
        QSignalSpy failed(mail.get(), &SmtpClient::SendFailed);
        QVERIFY(mail->Send());
        QCOMPARE(failed.size(), 0);
        QCOMPARE(succeeded.size(), 1);

        const ReceivedMessage m = findMessage(tag);
        QVERIFY(!m.isNull());
        QVERIFY2(!m.json.contains("parse_error"), qPrintable(m.json.value("parse_error").toString()));
        QCOMPARE(m.json.value("defects").toArray().size(), 0);
        QCOMPARE(m.json.value("auth_user").toString(), qEnvironmentVariable("TESSARINE_SMTP_USER"));
        // Recipients are sent in order To, To, Cc, Bcc.
        QCOMPARE(m.rcptTos(), QStringList({"ann@example.test", "dima@example.test", "copy@example.test", "hidden@example.test"}));

        // The exact header order, with no Bcc header among them.
        QCOMPARE(m.headerNames(), QStringList({"Message-ID", "From", "To", "Cc", "Subject", "Reply-to", "Date", "MIME-Version", "Content-Type"}));
        QCOMPARE(m.header("Subject"), QStringLiteral("Grüße ☃ ") + tag);
        QCOMPARE(m.header("From"), QStringLiteral("Zoë Sender <sender@example.test>"));
        QCOMPARE(m.header("To"), QStringLiteral("José Núñez <ann@example.test>, Дмитрий <dima@example.test>"));
        QVERIFY(!m.raw.contains("hidden@"));
        // The Date header must end in a numeric zone such as " +0100".
        QVERIFY(m.header("Date").contains(QRegularExpression(QStringLiteral(" [+-]\\d{4}$"))));

        const QJsonArray parts = m.parts();
        // The body part plus the three attachments.
        QCOMPARE(parts.size(), 4);
        QCOMPARE(parts.at(0)["charset"].toString(), QStringLiteral("utf-8"));
        const QString expectedBody = QStringLiteral("Hello Дмитрий\n.leading dot\n.\n..two\n") + QString(998, u'L') + u'\n'
            + QString(998, u'L') + u'\n' + QString(4, u'L') + QStringLiteral("\nend\n");
        QCOMPARE(withoutCr(QString::fromUtf8(ReceivedMessage::data(parts.at(0)))), expectedBody);
        QCOMPARE(ReceivedMessage::data(parts.at(1)), big);
        QCOMPARE(parts.at(1)["filename"].toString(), QStringLiteral("data.bin"));
        QCOMPARE(ReceivedMessage::data(parts.at(2)), named);
        QCOMPARE(parts.at(2)["filename"].toString(), QStringLiteral("Übersicht €.txt"));
        QCOMPARE(parts.at(2)["content_type"].toString(), QStringLiteral("text/plain"));
        QCOMPARE(ReceivedMessage::data(parts.at(3)), QByteArray());

        // Every line ends in CR LF and stays within 998 characters.
        QVERIFY(m.raw.endsWith("\r\n"));
        // Splitting on LF leaves an empty last piece after the final CR LF, which the loop skips;
        // every other line must end in CR and be at most 999 bytes with it, 998 characters
        // without.
        const QList<QByteArray> lines = m.raw.split('\n');
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            QVERIFY(lines.at(i).endsWith('\r'));
            QVERIFY(lines.at(i).size() <= 999);
        }

        // One greeting, one login, MAIL FROM, a RCPT TO for each of the four addresses, DATA and
        // QUIT, in that order.
        QCOMPARE(m.sessionLog(), QStringList({"EHLO example.test", "AUTH LOGIN tess-user ok", "MAIL FROM:<sender@example.test>",
                                              "RCPT TO:<ann@example.test>", "RCPT TO:<dima@example.test>", "RCPT TO:<copy@example.test>",
                                              "RCPT TO:<hidden@example.test>", "DATA", "QUIT"}));

        QStringList texts;
        for (const QList<QVariant> &s : status)
            texts.append(s.first().toString());
        // The Status texts in order, one per attachment between "Sending Message..." and
        // "Transmission Complete...".
        QCOMPARE(texts, QStringList({"Connecting to SMTP Server (127.0.0.1)...", "Initializing Communications...",
                                     "Sending Login Authentication...", "Host Login OK!", "Sending Sender Information...",
                                     "Sending Recipient Information...", "Sending Message...", "Sending Attachment, data.bin...",
                                     QStringLiteral("Sending Attachment, Übersicht €.txt..."), "Sending Attachment, empty.dat...",
                                     "Transmission Complete...", "Closing Connection..."}));
        // Progress must rise strictly with every signal and end at exactly 100.
        QVERIFY(progress.size() >= 2);
        int last = -1;
        for (const QList<QVariant> &p : progress) {
            QVERIFY(p.first().toInt() > last);
            last = p.first().toInt();
        }
        QCOMPARE(last, 100);
    }

    void subjectCharsets_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QByteArray>("rawStart");
        // The ASCII row ends in a space because the tag follows the subject.
        QTest::newRow("ascii unchanged") << "Plain report" << QByteArray("Subject: Plain report ");
        // "Café" fits Latin-1 and is sent as an ISO-8859-1 encoded word; Cyrillic does not and
        // goes as UTF-8.
        QTest::newRow("latin-1 stays latin-1") << "Café" << QByteArray("Subject: =?ISO-8859-1?B?");
        QTest::newRow("beyond latin-1 as utf-8") << "Отчёт" << QByteArray("Subject: =?UTF-8?B?");
    }
    void subjectCharsets()
    {
        QFETCH(QString, subject);
        QFETCH(QByteArray, rawStart);
        const QString tag = test::uniqueTag();
        auto mail = client("TESSARINE_SMTP_PLAIN_PORT");
        mail->setTls(SmtpClient::TlsMode::None);
        mail->setRecipient(QStringLiteral("ann@example.test"));
        mail->setSubject(subject + u' ' + tag);
        mail->setMessage(QStringLiteral("Café"));
        QVERIFY(mail->Send());
        const ReceivedMessage m = findMessage(tag);
        QVERIFY(!m.isNull());
        QCOMPARE(m.header("Subject"), subject + u' ' + tag);
        // Prefixing CR LF makes the match start at the beginning of a header line.
        QVERIFY2(m.raw.contains("\r\n" + rawStart), m.raw.left(600).constData());
        // The body "Café" fits Latin-1, so the text part is declared iso-8859-1.
        QCOMPARE(m.parts().at(0)["charset"].toString(), QStringLiteral("iso-8859-1"));
        QCOMPARE(QString::fromLatin1(ReceivedMessage::data(m.parts().at(0))).trimmed(), QStringLiteral("Café"));
        // Without authentication or TLS the greeting is HELO.
        QCOMPARE(m.sessionLog().first(), QStringLiteral("HELO example.test"));
    }

    // With encode type 1 the message has no MIME-Version header and the peer finds two uuencoded
    // blocks that decode to the original bytes.
    void uuencodedAttachmentsDecode()
    {
        const QString tag = test::uniqueTag();
        auto mail = client("TESSARINE_SMTP_PLAIN_PORT");
        mail->setEncodeType(1);
        mail->setRecipient(QStringLiteral("ann@example.test"));
        mail->setSubject(QStringLiteral("uu ") + tag);
        mail->setMessage(QStringLiteral("See the files.\n.\nbye"));
        // 59 bytes: the last line holds 14 bytes and so begins with ".".
        const QByteArray dotted = randomBytes(59);
        const QByteArray larger = randomBytes(20000);
        mail->setAttachment(writeFile("dotted.bin", dotted) + ";" + writeFile("larger.bin", larger));
        QVERIFY(mail->Send());
        const ReceivedMessage m = findMessage(tag);
        QVERIFY(!m.isNull());
        QVERIFY(!m.headerNames().contains("MIME-Version"));
        // The body's lone "." line survives into the stored message, so it was not taken as the
        // end of DATA.
        QVERIFY(m.raw.contains("\r\n.\r\n"));
        const QJsonArray uu = m.json.value("uuencoded").toArray();
        QCOMPARE(uu.size(), 2);
        QCOMPARE(uu.at(0)["name"].toString(), QStringLiteral("dotted.bin"));
        QCOMPARE(ReceivedMessage::data(uu.at(0)), dotted);
        // The peer reports that the first block carries its closing line.
        QVERIFY(uu.at(0)["terminator"].toBool());
        QCOMPARE(ReceivedMessage::data(uu.at(1)), larger);
    }

    // The img src points at the attached file; the client sends multipart/related, rewrites the
    // src to "cid:logo.png" and gives the picture part that Content-ID.
    void htmlWithEmbeddedPicture()
    {
        const QString tag = test::uniqueTag();
        auto mail = client("TESSARINE_SMTP_PLAIN_PORT");
        const QByteArray png = randomBytes(3000);
        const QString picture = writeFile("logo.png", png);
        mail->setRecipient(QStringLiteral("ann@example.test"));
        mail->setSubject(QStringLiteral("html ") + tag);
        mail->setAsHTML(true);
        mail->setMessage(QStringLiteral("<html><body><img src=\"%1\"></body></html>").arg(picture));
        mail->setAttachment(picture);
        QVERIFY(mail->Send());
        const ReceivedMessage m = findMessage(tag);
        QVERIFY(!m.isNull());
        QCOMPARE(m.json.value("content_type").toString(), QStringLiteral("multipart/related"));
        const QJsonArray parts = m.parts();
        QCOMPARE(parts.at(0)["content_type"].toString(), QStringLiteral("text/html"));
        QVERIFY(QString::fromLatin1(ReceivedMessage::data(parts.at(0))).contains(QStringLiteral("<img src=\"cid:logo.png\">")));
        QCOMPARE(parts.at(1)["content_id"].toString(), QStringLiteral("<logo.png>"));
        QCOMPARE(parts.at(1)["content_type"].toString(), QStringLiteral("image/png"));
        QCOMPARE(ReceivedMessage::data(parts.at(1)), png);
    }

    // This peer offers no login; with authentication on, the client reports that and sends the
    // message anyway.
    void serverWithoutAuthLetsTheMessageGo()
    {
        const QString tag = test::uniqueTag();
        auto mail = client("TESSARINE_SMTP_PLAIN_PORT");
        mail->setUseAuthentication(true);
        mail->setUserName(QStringLiteral("someone"));
        mail->setPassword(QStringLiteral("pw"));
        mail->setRecipient(QStringLiteral("ann@example.test"));
        mail->setSubject(QStringLiteral("noauth ") + tag);
        QSignalSpy status(mail.get(), &SmtpClient::Status);
        QVERIFY(mail->Send());
        QVERIFY(!findMessage(tag).isNull());
        bool told = false;
        for (const QList<QVariant> &s : status)
            told = told || s.first().toString() == QStringLiteral("Login Not Supported by Host, Continuing...");
        QVERIFY(told);
    }

    // A refused login fails the send with the server's 535 reply before MAIL FROM; the same object
    // then sends through the accepting peer, and the spy counts across both sends.
    void refusedLoginEndsInSendFailed()
    {
        const QString tag = test::uniqueTag();
        auto mail = client("TESSARINE_SMTP_REFUSE_PORT");
        mail->setTls(SmtpClient::TlsMode::None);
        mail->setUseAuthentication(true);
        mail->setUserName(qEnvironmentVariable("TESSARINE_SMTP_USER"));
        mail->setPassword(qEnvironmentVariable("TESSARINE_SMTP_PASSWORD"));
        mail->setRecipient(QStringLiteral("ann@example.test"));
        mail->setSubject(QStringLiteral("refused ") + tag);
        QSignalSpy status(mail.get(), &SmtpClient::Status);
        QSignalSpy succeeded(mail.get(), &SmtpClient::SendSuccesful);
        QSignalSpy failed(mail.get(), &SmtpClient::SendFailed);
        QVERIFY(!mail->Send());
        QCOMPARE(succeeded.size(), 0);
        QCOMPARE(failed.size(), 1);
        QVERIFY2(failed.first().first().toString().contains(QStringLiteral("535")), qPrintable(failed.first().first().toString()));
        QVERIFY(findMessage(tag).isNull());
        QStringList texts;
        for (const QList<QVariant> &s : status)
            texts.append(s.first().toString());
        QVERIFY(texts.contains(QStringLiteral("Host Login Failed!")));
        QVERIFY(!texts.contains(QStringLiteral("Sending Sender Information...")));

        // The failure leaves nothing behind: the same object sends the next
        // message through a server that accepts it.
        mail->setSMTPPort(port("TESSARINE_SMTP_AUTH_PORT"));
        mail->setSubject(QStringLiteral("after refusal ") + tag);
        QVERIFY(mail->Send());
        QCOMPARE(succeeded.size(), 1);
        QVERIFY(!findMessage(QStringLiteral("after refusal ") + tag).isNull());
    }

    // Someone between the program and the server removes the STARTTLS offer:
    // in the default mode the password must not go out in clear.
    void loginWithoutTlsIsRefusedUnlessAskedFor_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("delivered");
        QTest::newRow("starttls (default)") << int(SmtpClient::TlsMode::StartTls) << false;
        QTest::newRow("no tls, explicitly") << int(SmtpClient::TlsMode::None) << true;
    }
    // The auth peer offers no STARTTLS: in the default mode the client fails with "does not offer
    // TLS" before any login, while None logs in once in clear.
    void loginWithoutTlsIsRefusedUnlessAskedFor()
    {
        QFETCH(int, mode);
        QFETCH(bool, delivered);
        const QString tag = test::uniqueTag();
        auto mail = client("TESSARINE_SMTP_AUTH_PORT");
        // StartTls is left as the default rather than set, so the QCOMPARE below also checks what
        // the default is.
        if (mode != int(SmtpClient::TlsMode::StartTls))
            mail->setTls(SmtpClient::TlsMode(mode));
        QCOMPARE(mail->Tls(), SmtpClient::TlsMode(mode));
        mail->setUseAuthentication(true);
        mail->setUserName(qEnvironmentVariable("TESSARINE_SMTP_USER"));
        mail->setPassword(qEnvironmentVariable("TESSARINE_SMTP_PASSWORD"));
        mail->setRecipient(QStringLiteral("ann@example.test"));
        mail->setSubject(QStringLiteral("clear login ") + tag);
        // Counts AUTH LOGIN lines across every session log of the "auth" server; the difference
        // before and after the send isolates this attempt.
        const auto logins = [] {
            int n = 0;
            for (const QString &log : test::sessionLogsOf(QStringLiteral("auth")))
                n += log.count(QStringLiteral("AUTH LOGIN"));
            return n;
        };
        const int loginsBefore = logins();
        QSignalSpy failed(mail.get(), &SmtpClient::SendFailed);
        QCOMPARE(mail->Send(), delivered);
        QCOMPARE(!findMessage(tag).isNull(), delivered);
        QCOMPARE(logins() - loginsBefore, delivered ? 1 : 0);
        if (!delivered)
            QVERIFY2(failed.first().first().toString().contains(QStringLiteral("does not offer TLS")),
                     qPrintable(failed.first().first().toString()));
    }

    void tls_data()
    {
        QTest::addColumn<QByteArray>("portVariable");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("trustCa");
        QTest::addColumn<bool>("delivered");
        QTest::newRow("starttls, trusted") << QByteArray("TESSARINE_SMTP_STARTTLS_PORT") << int(SmtpClient::TlsMode::StartTls) << true << true;
        QTest::newRow("starttls, unknown certificate") << QByteArray("TESSARINE_SMTP_STARTTLS_PORT") << int(SmtpClient::TlsMode::StartTls) << false << false;
        QTest::newRow("implicit, trusted") << QByteArray("TESSARINE_SMTP_IMPLICIT_PORT") << int(SmtpClient::TlsMode::Implicit) << true << true;
        QTest::newRow("implicit, unknown certificate") << QByteArray("TESSARINE_SMTP_IMPLICIT_PORT") << int(SmtpClient::TlsMode::Implicit) << false << false;
    }
    // Each row connects to the STARTTLS or implicit-TLS peer with or without the test CA; without
    // it the send fails with a message naming the certificate.
    void tls()
    {
        QFETCH(QByteArray, portVariable);
        QFETCH(int, mode);
        QFETCH(bool, trustCa);
        QFETCH(bool, delivered);
        const QString tag = test::uniqueTag();
        auto mail = client(portVariable.constData());
        // Connects by name rather than by the address client() set.
        mail->setSMTPHost(QStringLiteral("localhost"));
        mail->setTls(SmtpClient::TlsMode(mode));
        if (trustCa)
            mail->setCAFile(qEnvironmentVariable("TESSARINE_SMTP_CAFILE"));
        mail->setUseAuthentication(true);
        mail->setUserName(qEnvironmentVariable("TESSARINE_SMTP_USER"));
        mail->setPassword(qEnvironmentVariable("TESSARINE_SMTP_PASSWORD"));
        mail->setRecipient(QStringLiteral("ann@example.test"));
        mail->setSubject(QStringLiteral("tls ") + tag);
        QSignalSpy failed(mail.get(), &SmtpClient::SendFailed);
        QCOMPARE(mail->Send(), delivered);
        const ReceivedMessage m = findMessage(tag);
        QCOMPARE(!m.isNull(), delivered);
        if (delivered) {
            QVERIFY(m.json.value("tls").toBool());
            // The password goes only over the encrypted connection (the peer
            // starts a new session log when STARTTLS succeeds).
            QCOMPARE(m.sessionLog().mid(0, 2), QStringList({"EHLO example.test tls", "AUTH LOGIN tess-user ok"}));
            QCOMPARE(m.json.value("auth_user").toString(), qEnvironmentVariable("TESSARINE_SMTP_USER"));
        } else {
            QVERIFY2(failed.first().first().toString().contains(QStringLiteral("certificate"), Qt::CaseInsensitive),
                     qPrintable(failed.first().first().toString()));
        }
    }

    // The data rows run before the skip in popBeforeSmtp, so they read the POP3 password even when
    // no POP3 server is running.
    void popBeforeSmtp_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("delivered");
        QTest::newRow("right password") << qEnvironmentVariable("TESSARINE_POP3_PASSWORD") << true;
        QTest::newRow("wrong password") << "wrong" << false;
    }
    // With POP before SMTP, the client first logs in to POP3 with the user and the password under
    // test; a refusal ends the send with the POP3 server's "-ERR" reply.
    void popBeforeSmtp()
    {
        if (qEnvironmentVariableIsEmpty("TESSARINE_POP3_PORT"))
            QSKIP("the loopback POP3 server is not running (tools/services/pop3.sh)");
        QFETCH(QString, password);
        QFETCH(bool, delivered);
        const QString tag = test::uniqueTag();
        auto mail = client("TESSARINE_SMTP_PLAIN_PORT");
        mail->setUsePopAuthentication(true);
        mail->setPOP3Host(QStringLiteral("127.0.0.1"));
        mail->setPOP3Port(port("TESSARINE_POP3_PORT"));
        mail->setUserName(qEnvironmentVariable("TESSARINE_POP3_USER"));
        mail->setPassword(password);
        mail->setRecipient(QStringLiteral("ann@example.test"));
        mail->setSubject(QStringLiteral("pop ") + tag);
        QSignalSpy status(mail.get(), &SmtpClient::Status);
        QSignalSpy failed(mail.get(), &SmtpClient::SendFailed);
        QCOMPARE(mail->Send(), delivered);
        QCOMPARE(!findMessage(tag).isNull(), delivered);
        QCOMPARE(status.first().first().toString(), QStringLiteral("Connecting to POP3 Server (127.0.0.1)..."));
        if (delivered)
            QCOMPARE(status.at(1).first().toString(), QStringLiteral("POP3 Authentication Successful..."));
        else
            QVERIFY(failed.first().first().toString().startsWith(QStringLiteral("-ERR")));
    }

    // Connect opens one session that both Sends reuse: the two messages share a session log with
    // two DATA commands, and QUIT comes only with Disconnect.
    void connectKeepsOneSessionForSeveralMessages()
    {
        const QString tag = test::uniqueTag();
        auto mail = client("TESSARINE_SMTP_PLAIN_PORT");
        mail->setRecipient(QStringLiteral("ann@example.test"));
        QVERIFY(mail->Connect());
        mail->setSubject(QStringLiteral("first ") + tag);
        QVERIFY(mail->Send());
        mail->setSubject(QStringLiteral("second ") + tag);
        QVERIFY(mail->Send());
        mail->Disconnect();
        const ReceivedMessage first = findMessage(QStringLiteral("first ") + tag);
        const ReceivedMessage second = findMessage(QStringLiteral("second ") + tag);
        QVERIFY(!first.isNull() && !second.isNull());
        QCOMPARE(first.json.value("session_log"), second.json.value("session_log"));
        QCOMPARE(second.sessionLog().count(QStringLiteral("DATA")), 2);
        QCOMPARE(second.sessionLog().last(), QStringLiteral("QUIT"));
    }

    void commandLine_data()
    {
        QTest::addColumn<QByteArray>("portVariable");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("stderrHas");
        QTest::newRow("sent") << QByteArray("TESSARINE_SMTP_AUTH_PORT") << qgetenv("TESSARINE_SMTP_PASSWORD") << 0 << "";
        QTest::newRow("login refused") << QByteArray("TESSARINE_SMTP_REFUSE_PORT") << QByteArray("nope") << 1 << "535";
    }
    // Runs the admin tool's send-mail command with the password written to its stdin followed by a
    // newline, then stdin closed.
    void commandLine()
    {
        QFETCH(QByteArray, portVariable);
        QFETCH(QByteArray, password);
        QFETCH(int, exitCode);
        QFETCH(QString, stderrHas);
        const QString admin = qEnvironmentVariable("TESSARINE_BUILD_DIR") + "/src/admin/tessarine-admin";
        if (!QFile::exists(admin))
            QSKIP("tessarine-admin is not built");
        const QString tag = test::uniqueTag();
        const QString body = writeFile("cli-body.txt", "Line one\n.\nLine three\n");
        QProcess p;
        p.start(admin, {"send-mail", "--server", "127.0.0.1", "--port", QString::number(port(portVariable.constData())),
                        "--tls", "none", "--user", qEnvironmentVariable("TESSARINE_SMTP_USER"), "--from", "cli@example.test",
                        "--to", "a@example.test,b@example.test", "--bcc", "c@example.test", "--subject", "cli " + tag,
                        "--body-file", body, "--attach", body, "--home", m_dir.path()});
        QVERIFY(p.waitForStarted());
        p.write(password + "\n");
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), exitCode);
        // For the "sent" row stderrHas is empty, which every output contains.
        QVERIFY2(QString::fromUtf8(p.readAllStandardError()).contains(stderrHas), "stderr lacks the client's error");
        const ReceivedMessage m = findMessage(tag);
        QCOMPARE(!m.isNull(), exitCode == 0);
        if (!m.isNull()) {
            // The Bcc address is sent last, after the two To addresses.
            QCOMPARE(m.rcptTos(), QStringList({"a@example.test", "b@example.test", "c@example.test"}));
            // Part 1 is the attached copy of the body file, compared without CRs.
            QCOMPARE(withoutCr(QString::fromLatin1(ReceivedMessage::data(m.parts().at(1)))), QStringLiteral("Line one\n.\nLine three\n"));
        }
    }
};

QTEST_GUILESS_MAIN(TestSmtpDelivery)
#include "tst_SmtpDelivery.moc"
