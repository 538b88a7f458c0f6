/*
 * Drives MassMailer end to end against the loopback SMTP peers and checks three records of each
 * mailing: the Outcome that sendGroup or sendOne returns, the Marketing rows written through the
 * DataGateway, and the messages the peer spooled as JSON. The fixture creates the databases once
 * in initTestCase and empties Marketing before every test, so each row count starts at zero.
 * client() builds an SmtpClient aimed at a peer port named by an environment variable, and each
 * test wraps it in a MassMailer, adding record keeping, a rate limit or a MailOutbox journal
 * before sending. A random tag in the subject or the addresses picks out each test's messages in
 * the shared spool.
 */
#include "PeerSpool.h"

#include "EngineDatabases.h"
#include "FakeKeyring.h"

#include "core/app/settings/IniFile.h"
#include "core/mail/SendMailSettings.h"
#include "core/mail/SmtpClient.h"
#include "core/mail/massmail/ClientSetup.h"
#include "core/mail/massmail/MailOutbox.h"
#include "core/mail/massmail/MassMailSettings.h"
#include "core/mail/massmail/MassMailer.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTest>

using namespace tess;
using tess::test::findMessage;

// Mailings through the loopback SMTP peers (tools/services/smtp.sh) with
// their Marketing records in a database of the program's schema.
class TestMassMailing : public QObject
{
    Q_OBJECT

    EngineDatabases m_engines;
    // Gateway to the SQLite database built in initTestCase; record keeping and scalar() both go
    // through it, while the per-engine group test fetches its own gateway with gatewayFor.
    std::unique_ptr<DataGateway> m_gateway;
    // Holds the client's ini file and the outbox files for the whole run.
    QTemporaryDir m_dir;

    // The port is read as text from the named variable. base lets a test preset login fields, but
    // host, port and tlsMode are always overwritten here. The password goes to configureClient
    // rather than into the settings.
    std::unique_ptr<SmtpClient> client(const char *portVariable, const ServerSettings &base = {}, const QString &password = {})
    {
        // Every client built here reads and writes the same client.ini in m_dir.
        auto mail = std::make_unique<SmtpClient>(SendMailSettings(IniFile(m_dir.filePath("client.ini"))));
        ServerSettings s = base;
        s.smtpHost = QStringLiteral("127.0.0.1");
        s.port = qEnvironmentVariable(portVariable);
        s.tlsMode = QStringLiteral("none"); // these peers have no TLS
        configureClient(*mail, s, password, QStringLiteral("office@example.test"), QStringLiteral("Office"), QString());
        mail->setConnectTimeout(5);
        mail->setMessageTimeout(10);
        return mail;
    }
    QSqlDatabase db() { return m_gateway->database(); }
    // Returns the first column of the first row as an int, or -1 when the query fails or yields no
    // row, so a failing query cannot pass a count check of 0 or 2.
    int scalar(const QString &sql)
    {
        QSqlQuery q(db());
        return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
    }
    // Builds a member whose PersonName gets first in its second field and last in its fourth; the
    // other two stay empty.
    static MailRecipients::Member member(int key, const QString &address, const QString &first, const QString &last)
    {
        return {key, address, PersonName{QString(), first, QString(), last}};
    }

private slots:
    // The whole class is skipped when the peers' port or spool variable is unset. create is
    // expected to return an empty string; any other text fails the fixture and is printed by
    // QCOMPARE.
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("TESSARINE_SMTP_PLAIN_PORT") || qEnvironmentVariableIsEmpty("TESSARINE_SMTP_SPOOL"))
            QSKIP("the loopback SMTP peers are not running (tools/services/smtp.sh)");
        QCOMPARE(m_engines.create(QStringLiteral("massmail")), QString());
        m_gateway = EngineDatabases::gateway(m_engines.sqlite);
    }
    void cleanupTestCase() { m_engines.drop(); }
    // Clears Marketing before each test so its counts see only the rows that test wrote; the
    // result of the delete is not checked.
    void init() { QSqlQuery(db()).exec("delete from Marketing"); }

    // The group queries as each engine runs them: the range is matched as
    // typed (an apostrophe, a wildcard), without regard to case.
    void groupMembersOnEachEngine_data()
    {
        // Each row runs on both engines; the expected addresses are sorted, since the test sorts
        // what it gets before comparing.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("addresses");
        for (const char *engine : {"sqlite", "postgres"}) {
            const QString e = QLatin1String(engine);
            // Gus is in category 6 and Flo's row holds "no address"; neither appears in any
            // expected list, so both must be dropped between the query and the member list.
            QTest::addRow("%s, whole category", engine) << e << "" << "" << QStringList{"a@x.test", "b@x.test", "c@x.test", "d@x.test", "e@x.test"};
            // With to empty, from acts as a prefix matched regardless of case: "o'" keeps O'Dee
            // but not Orr, whose name sorts after it.
            QTest::addRow("%s, apostrophe", engine) << e << "o'" << "" << QStringList{"b@x.test"};
            // Cole, D_x and Dax sort between A and N; Orr and O'Dee come after N, so only a, d and
            // e remain.
            QTest::addRow("%s, range", engine) << e << "A" << "N" << QStringList{"a@x.test", "d@x.test", "e@x.test"};
            // "d_" keeps D_x but not Dax, which it would also match if the underscore were taken
            // as a one-character wildcard.
            QTest::addRow("%s, underscore is no wildcard", engine) << e << "d_" << "" << QStringList{"d@x.test"};
        }
    }
    void groupMembersOnEachEngine()
    {
        QFETCH(QString, engine);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, addresses);
        // A null gateway means that engine has no test server here, which skips the row instead of
        // failing it.
        std::unique_ptr<DataGateway> gateway = m_engines.gatewayFor(engine);
        if (!gateway)
            QSKIP("no PostgreSQL test server");
        QSqlQuery q(gateway->database());
        // Person is emptied before the rows go in, because every data row inserts the same primary
        // keys again.
        q.exec("delete from Person");
        for (const char *row : {"(1, 'Ann', 'Cole', 'a@x.test', 5)", "(2, 'Bob', 'O''Dee', 'b@x.test', 5)",
                                "(3, 'Cy', 'Orr', 'c@x.test', 5)", "(4, 'Di', 'D_x', 'd@x.test', 5)",
                                "(5, 'Ed', 'Dax', 'e@x.test', 5)", "(7, 'Gus', 'Abe', 'g@x.test', 6)", "(6, 'Flo', 'Ash', 'no address', 5)"})
            QVERIFY2(q.exec(QStringLiteral("insert into Person (PKey, FirstName, LastName, EmailAddress, Categories) values ")
                            + QLatin1String(row)),
                     qPrintable(q.lastError().text()));
        MailRecipients::GroupChoice c;
        c.group = MailRecipients::Group::Category;
        c.key = 5;
        c.byLastName = true;
        c.lastNameFrom = from;
        c.lastNameTo = to;
        QVector<MailRecipients::Member> members;
        // groupQuery turns the choice into SQL and loadMembers runs that SQL on the given gateway,
        // filling members; a false status fails with its text.
        const DataStatus st = MailRecipients::loadMembers(*gateway, MailRecipients::groupQuery(c).sql, members);
        QVERIFY2(st, qPrintable(st.text()));
        QStringList got;
        for (const MailRecipients::Member &m : members)
            got << m.address;
        got.sort();
        QCOMPARE(got, addresses);
    }

    // The refused address fails alone: the mailer goes on to Cy, reports Bob's failure as
    // "address: reason", and records only members 7 and 9.
    void oneFailingMemberOfThree()
    {
        const QString tag = test::uniqueTag();
        auto mail = client("TESSARINE_SMTP_PLAIN_PORT");
        MassMailer mailer(*mail);
        // The 12 and 3 given here reappear in the Marketing check as DocumentKey and UserRecord.
        mailer.setRecordKeeping(m_gateway.get(), 12, 3);
        const QVector<MailRecipients::Member> members{
            member(7, tag + ".ann@example.test", "Ann", "Cole"),
            member(8, tag + ".bob@nowhere", "Bob", "Dee"), // no domain: the client refuses it
            member(9, tag + ".cy@example.test", "Cy", "Orr"),
        };
        const MailContent content{QStringLiteral("Offer ") + tag, QStringLiteral("Dear"), Salutation::FirstName,
                                  QStringLiteral(","), QStringLiteral("See the offer."), QStringLiteral("Office")};
        const MassMailer::Outcome outcome = mailer.sendGroup(members, content);

        QCOMPARE(outcome.sent, 2);
        QCOMPARE(outcome.failures.size(), 1);
        QVERIFY2(outcome.failures.first().startsWith(tag + ".bob@nowhere: "), qPrintable(outcome.failures.first()));
        QVERIFY(outcome.recordErrors.isEmpty());
        QCOMPARE(scalar("select count(*) from Marketing"), 2);
        QCOMPARE(scalar("select count(*) from Marketing where DocumentKey=12 and SendType='Email' and UserRecord=3 "
                        "and PersonKey in (7, 9) and DateSent is not null and TimeRecord is not null"),
                 2);

        // Each member got a message of their own, greeted by name; the one
        // after the failure too.
        QDir spool(qEnvironmentVariable("TESSARINE_SMTP_SPOOL"));
        // The spool holds every test's messages; only files with a single recipient starting with
        // this tag are counted, which shows each member got a separate message rather than one
        // shared one.
        int received = 0;
        for (const QFileInfo &fi : spool.entryInfoList({"*.json"}, QDir::Files)) {
            QFile f(fi.filePath());
            f.open(QIODevice::ReadOnly);
            const QJsonObject json = QJsonDocument::fromJson(f.readAll()).object();
            const QJsonArray rcpts = json.value("rcpt_tos").toArray();
            if (rcpts.size() == 1 && rcpts.first().toString().startsWith(tag))
                ++received;
        }
        QCOMPARE(received, 2);
        // findMessage returns whichever of the two tagged messages it meets first, so the greeting
        // may name either Ann or Cy.
        test::ReceivedMessage m = findMessage(tag);
        QVERIFY(!m.isNull());
        // Part 0 is the text body; "Dear", the first name and "," make its first words "Dear
        // Ann,".
        const QString body = QString::fromUtf8(test::ReceivedMessage::data(m.parts().at(0)));
        QVERIFY2(body.startsWith("Dear Ann,") || body.startsWith("Dear Cy,"), qPrintable(body));
        QVERIFY(body.contains("See the offer."));
    }

    // 200 a minute is one message every 60000 / 200 = 300 ms; three messages have two gaps between
    // them, so the whole send must take at least 600 ms.
    void rateLimitSpacesTheMessages()
    {
        const QString tag = test::uniqueTag();
        auto mail = client("TESSARINE_SMTP_PLAIN_PORT");
        MassMailer mailer(*mail);
        mailer.setMessagesPerMinute(200); // one every 300 ms
        QElapsedTimer clock;
        clock.start();
        // A line break in the subject must not start a header of its own.
        const MassMailer::Outcome outcome = mailer.sendGroup(
            {member(7, tag + ".a@example.test", "A", "A"), member(8, tag + ".b@example.test", "B", "B"),
             member(9, tag + ".c@example.test", "C", "C")},
            MailContent{QStringLiteral("Rate ") + tag + QStringLiteral("\r\nBcc: evil@example.test")});
        QCOMPARE(outcome.sent, 3);
        QVERIFY2(clock.elapsed() >= 600, qPrintable(QString::number(clock.elapsed())));
        const test::ReceivedMessage m = findMessage(tag);
        QVERIFY(!m.isNull());
        // One recipient, no Bcc header and no line break in the decoded subject together show the
        // injected "Bcc:" line stayed inside the subject.
        QCOMPARE(m.rcptTos().size(), 1);
        QVERIFY(!m.headerNames().contains("Bcc", Qt::CaseInsensitive));
        QVERIFY(!m.header("Subject").contains(u'\n'));
    }

    // An empty member list with default content must send nothing, report no failure and write no
    // Marketing row, even with record keeping on.
    void emptyGroupSendsNothing()
    {
        auto mail = client("TESSARINE_SMTP_PLAIN_PORT");
        MassMailer mailer(*mail);
        mailer.setRecordKeeping(m_gateway.get(), 12, 3);
        const MassMailer::Outcome outcome = mailer.sendGroup({}, MailContent{});
        QCOMPARE(outcome.sent, 0);
        QVERIFY(outcome.failures.isEmpty());
        QCOMPARE(scalar("select count(*) from Marketing"), 0);
    }

    // A mailing with no stored document behind it leaves no row that
    // would show the person an empty sending.
    void withoutDocumentRecordsNothing()
    {
        auto mail = client("TESSARINE_SMTP_PLAIN_PORT");
        MassMailer mailer(*mail);
        // Document key 0 with record keeping on: the message still goes out (sent is 1) but no
        // Marketing row is written.
        mailer.setRecordKeeping(m_gateway.get(), 0, 3);
        const MassMailer::Outcome outcome = mailer.sendGroup(
            {member(7, test::uniqueTag() + ".ann@example.test", "Ann", "Cole")},
            MailContent{QStringLiteral("Offer"), QString(), Salutation::NoName, QString(), QStringLiteral("Hi"), QString()});
        QCOMPARE(outcome.sent, 1);
        QCOMPARE(scalar("select count(*) from Marketing"), 0);
    }

    // The refuse peer rejects the login, so the single member is reported as one failure and no
    // row is recorded.
    void refusedLoginSendsNothing()
    {
        ServerSettings s;
        s.authentication = true;
        s.userName = qEnvironmentVariable("TESSARINE_SMTP_USER");
        auto mail = client("TESSARINE_SMTP_REFUSE_PORT", s, QStringLiteral("wrong"));
        MassMailer mailer(*mail);
        mailer.setRecordKeeping(m_gateway.get(), 12, 3);
        const MassMailer::Outcome outcome =
            mailer.sendGroup({member(7, "ann@example.test", "Ann", "Cole")}, MailContent{QStringLiteral("x")});
        QCOMPARE(outcome.sent, 0);
        QCOMPARE(outcome.failures.size(), 1);
        QCOMPARE(scalar("select count(*) from Marketing"), 0);
    }

    // A server that cannot be reached: the report and the outbox tell the
    // same story (nobody got it, everybody failed for that reason).
    void unreachableServerFailsEveryoneInTheOutbox()
    {
        // Listening on port 0 gets a free port from the system; closing it at once leaves a local
        // port with nothing behind it.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        // client() reads the port only from an environment variable, so the closed port is put
        // there under a variable of its own.
        qputenv("TESSARINE_TEST_CLOSED_PORT", QByteArray::number(probe.serverPort()));
        probe.close();
        auto mail = client("TESSARINE_TEST_CLOSED_PORT");
        MailOutbox::Mailing mailing;
        mailing.documentKey = 13;
        mailing.content = MailContent{QStringLiteral("x")};
        const QVector<MailRecipients::Member> members{member(7, "ann@example.test", "Ann", "Cole"),
                                                       member(8, "bob@example.test", "Bob", "Dee")};
        // The outbox file is created in m_dir under the path derived from document key 13, holding
        // the mailing and both members as waiting.
        std::optional<MailOutbox> outbox = MailOutbox::create(MailOutbox::pathFor(m_dir.path(), 13), mailing, members);
        QVERIFY(outbox);
        MassMailer mailer(*mail);
        mailer.setJournal(&*outbox);
        const MassMailer::Outcome outcome = mailer.sendGroup(members, mailing.content);
        QCOMPARE(outcome.sent, 0);
        // The report names the unreachable server once, while the outbox below marks each of the
        // two members Failed and keeps both unsent.
        QCOMPARE(outcome.failures.size(), 1);
        QVERIFY2(outcome.failures.first().contains(QStringLiteral("does not answer")), qPrintable(outcome.failures.first()));
        QCOMPARE(outbox->count(MailOutbox::State::Failed), 2);
        QCOMPARE(outbox->unsent().size(), 2); // offered again next time
        // Removes the outbox so later tests start without it.
        QVERIFY(outbox->discard());
    }

    // The first run stops after one message; a new mailer, given the outbox reopened from disk and
    // the whole member list again, sends only the other two, each address arriving once.
    void interruptedOutboxResumesWithoutDuplicates()
    {
        const QString tag = test::uniqueTag();
        const QString path = MailOutbox::pathFor(m_dir.path(), 12);
        MailOutbox::Mailing mailing;
        mailing.documentKey = 12;
        mailing.target = QStringLiteral("To persons with Type: Agents");
        mailing.content = MailContent{QStringLiteral("Resume ") + tag, QStringLiteral("Hello"), Salutation::LastName,
                                      QString(), QStringLiteral("Text"), QString()};
        const QVector<MailRecipients::Member> members{
            member(7, tag + ".ann@example.test", "Ann", "Cole"),
            member(8, tag + ".bob@example.test", "Bob", "Dee"),
            member(9, tag + ".cy@example.test", "Cy", "Orr"),
        };
        {
            // The inner block destroys this outbox, client and mailer before the file is reopened,
            // so the second half sees only what was written to disk.
            std::optional<MailOutbox> outbox = MailOutbox::create(path, mailing, members);
            QVERIFY(outbox);
            auto mail = client("TESSARINE_SMTP_PLAIN_PORT");
            MassMailer mailer(*mail);
            mailer.setRecordKeeping(m_gateway.get(), 12, 3);
            mailer.setJournal(&*outbox);
            // The first message goes out, then the mailing is interrupted.
            connect(mail.get(), &SmtpClient::SendSuccesful, &mailer, &MassMailer::requestStop);
            const MassMailer::Outcome first = mailer.sendGroup(members, mailing.content);
            QCOMPARE(first.sent, 1);
            QVERIFY(first.stopped);
        }
        std::optional<MailOutbox> outbox = MailOutbox::open(path);
        QVERIFY(outbox);
        QCOMPARE(outbox->count(MailOutbox::State::Sent), 1);
        QCOMPARE(outbox->count(MailOutbox::State::Waiting), 2);
        // The stored mailing keeps the subject, so the resumed run sends the same content without
        // being handed it again.
        QCOMPARE(outbox->mailing().content.subject, QStringLiteral("Resume ") + tag);
        QVERIFY(!outbox->finished());

        auto mail = client("TESSARINE_SMTP_PLAIN_PORT");
        MassMailer mailer(*mail);
        mailer.setRecordKeeping(m_gateway.get(), 12, 3);
        mailer.setJournal(&*outbox);
        // Handed the whole list again: the one already sent is passed over.
        const MassMailer::Outcome rest = mailer.sendGroup(members, outbox->mailing().content);
        QCOMPARE(rest.sent, 2);
        QVERIFY(outbox->finished());
        // Opening the file anew shows the finished state was written to disk, not just held by
        // this object.
        QVERIFY(MailOutbox::open(path)->finished());

        // Collects every tagged recipient from every spooled message; a duplicate delivery would
        // add an entry and break the comparison with three addresses.
        QStringList received;
        QDir spool(qEnvironmentVariable("TESSARINE_SMTP_SPOOL"));
        for (const QFileInfo &fi : spool.entryInfoList({"*.json"}, QDir::Files)) {
            QFile f(fi.filePath());
            f.open(QIODevice::ReadOnly);
            for (const QJsonValue &r : QJsonDocument::fromJson(f.readAll()).object().value("rcpt_tos").toArray()) {
                if (r.toString().startsWith(tag))
                    received << r.toString();
            }
        }
        received.sort();
        QCOMPARE(received, QStringList({tag + ".ann@example.test", tag + ".bob@example.test", tag + ".cy@example.test"}));
        // Three distinct persons in three rows: the first run's row for Ann plus one each for Bob
        // and Cy, none recorded twice.
        QCOMPARE(scalar("select count(distinct PersonKey) from Marketing where DocumentKey=12"), 3);
        QCOMPARE(scalar("select count(*) from Marketing"), 3);
        QVERIFY(outbox->discard());
        QVERIFY(!QFile::exists(path));
    }

    // Server settings go into Tessarine.ini and the password into the fake keyring; the client
    // then uses that same file for its own settings, logs in with the keyring's password, and
    // afterwards the file must hold neither the password nor a "Pw=" entry.
    void passwordFromTheKeyringNeverReachesTheSettingsFile()
    {
        const QString ini = m_dir.filePath("Tessarine.ini");
        MassMailSettings settings{IniFile(ini)};
        FakeKeyring keyring;
        ServerSettings s;
        s.smtpHost = QStringLiteral("127.0.0.1");
        s.port = qEnvironmentVariable("TESSARINE_SMTP_AUTH_PORT");
        s.tlsMode = QStringLiteral("none");
        s.authentication = true;
        s.userName = qEnvironmentVariable("TESSARINE_SMTP_USER");
        QVERIFY(settings.writeServer(s));
        QVERIFY(settings.setPassword(&keyring, qEnvironmentVariable("TESSARINE_SMTP_PASSWORD")));

        // The client's own settings live in the same file here, as in the program.
        SmtpClient mail{SendMailSettings(IniFile(ini))};
        // value_or gives an empty password when the keyring has none, which would leave the login
        // to fail at the peer.
        configureClient(mail, settings.server(), settings.password(&keyring).value_or(QString()),
                        QStringLiteral("office@example.test"), QString(), QString());
        MassMailer mailer(mail);
        const QString tag = test::uniqueTag();
        const MassMailer::Outcome outcome = mailer.sendOne(QStringLiteral("ann@example.test"), QStringLiteral("Ann"), {},
                                                           MailContent{QStringLiteral("Login ") + tag});
        QCOMPARE(outcome.sent, 1);
        // The peer records which user logged in, showing the keyring password was the one used.
        QCOMPARE(findMessage(tag).json.value("auth_user").toString(), s.userName);
        QFile f(ini);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        // An empty file would pass the two checks below trivially, so it must have content.
        QVERIFY(!text.isEmpty());
        QVERIFY(!text.contains(qEnvironmentVariable("TESSARINE_SMTP_PASSWORD").toUtf8()));
        QVERIFY(!text.contains("Pw="));
    }
};

QTEST_GUILESS_MAIN(TestMassMailing)
#include "tst_MassMailing.moc"
