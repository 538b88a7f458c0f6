/*
 * Tests the mass-mail pieces that need no network. These are salutation lines and bodies, sender
 * and server settings in the INI file, and the password's move into a keyring. They also cover the
 * SQL and description built for each recipient group and the history, summary and failure texts.
 * Settings tests write through MassMailSettings into a temporary INI file, then read the raw file
 * to check what is stored. FakeKeyring's available flag lets a test make the keyring refuse.
 */
#include "core/mail/massmail/MailRecipients.h"
#include "core/mail/massmail/MassMailSettings.h"
#include "core/mail/massmail/MassMailer.h"
#include "core/mail/massmail/Salutation.h"

#include "core/app/passwords/Encryption.h"

#include "FakeKeyring.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tess;
using Addressee = Salutation::Addressee;

class TestMassMailContent : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a salutation mode, the title, the middle name and whether the addressee is a
    // Member or Single. The first and last names are always Ann and Cole.
    void salutationNames_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("middle");
        QTest::addColumn<bool>("member");
        QTest::addColumn<QString>("line");
        const int first = Salutation::FirstName, full = Salutation::FirstMiddleLast, last = Salutation::LastName,
                  titled = Salutation::TitleAndLastName;
        QTest::newRow("first name") << first << "Dr" << "B" << true << "Dear Ann,";
        QTest::newRow("full, middle name") << full << "" << "B" << false << "Dear Ann B Cole,";
        QTest::newRow("full, no middle name, single: one blank") << full << "" << "" << false << "Dear Ann Cole,";
        QTest::newRow("full, no middle name, member: one blank") << full << "" << "" << true << "Dear Ann Cole,";
        QTest::newRow("last name") << last << "Dr" << "" << true << "Dear Cole,";
        QTest::newRow("title, single") << titled << "Dr" << "" << false << "Dear Dr Cole,";
        QTest::newRow("title, member") << titled << "Dr" << "" << true << "Dear Dr Cole,";
        QTest::newRow("no title, single: one blank") << titled << "" << "" << false << "Dear Cole,";
        // Only a member with no title keeps the empty title's blank, which leaves two blanks
        // before the last name.
        QTest::newRow("no title, member: two blanks") << titled << "" << "" << true << "Dear  Cole,";
        // A mode outside the four named ones gives an empty name. The line then joins greeting and
        // closing with no blank.
        QTest::newRow("no mode: the texts joined") << 0 << "Dr" << "B" << false << "Dear,";
        QTest::newRow("unknown mode: the texts joined") << 9 << "Dr" << "B" << true << "Dear,";
    }
    void salutationNames()
    {
        QFETCH(int, mode);
        QFETCH(QString, title);
        QFETCH(QString, middle);
        QFETCH(bool, member);
        QFETCH(QString, line);
        const PersonName ann{title, QStringLiteral("Ann"), middle, QStringLiteral("Cole")};
        const QString name = Salutation::name(mode, ann, member ? Addressee::Member : Addressee::Single);
        // line() places the text from name() between greeting and closing. With "Dear", mode
        // LastName and "," this gives "Dear Cole,".
        QCOMPARE(Salutation::line(QStringLiteral("Dear"), mode, name, QStringLiteral(",")), line);
    }

    void bodyJoinsLineMessageAndSignature()
    {
        // The salutation line, message and signature are joined with CR LF, and the signature's
        // own CR LF stays inside it.
        QCOMPARE(Salutation::body("Dear Ann,", "Text", "Bob\r\nACME"), QStringLiteral("Dear Ann,\r\nText\r\nBob\r\nACME"));
    }

    void signatureRoundTripThroughTheSettingsFile()
    {
        QTemporaryDir dir;
        MassMailSettings settings(IniFile(dir.filePath("Tessarine.ini")));
        SenderSettings s;
        s.fromName = "Bob";
        s.signature = "Bob Smith\r\nACME Ltd";
        s.salutName = 4;
        QVERIFY(settings.writeSender(s));
        QFile f(dir.filePath("Tessarine.ini"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // A CR LF inside the signature is stored as "|~", so the multi-line text stays on one INI
        // line.
        QVERIFY(f.readAll().contains("Signature=Bob Smith|~ACME Ltd\n"));
        const SenderSettings back = settings.sender();
        QCOMPARE(back.signature, s.signature);
        QCOMPARE(back.salutName, 4);
        QCOMPARE(back.fromName, QStringLiteral("Bob"));
        // A text box gives bare line feeds; they must not break the file.
        s.signature = "a\nb";
        settings.writeSender(s);
        // Read back, the bare line feed appears as CR LF, the same form as a signature written
        // with CR LF.
        QCOMPARE(settings.sender().signature, QStringLiteral("a\r\nb"));
    }

    void ports_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("port"); // 0: refused
        QTest::newRow("default") << "25" << 25;
        // Blanks around the number are trimmed before it is read.
        QTest::newRow("blanks around") << " 587 " << 587;
        QTest::newRow("highest") << "65535" << 65535;
        QTest::newRow("zero") << "0" << 0;
        // 65536 is one past the largest port number, so it is refused, like signs, fractions,
        // words and empty text.
        QTest::newRow("too high") << "65536" << 0;
        QTest::newRow("negative") << "-25" << 0;
        QTest::newRow("fraction") << "25.5" << 0;
        QTest::newRow("word") << "smtp" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void ports()
    {
        QFETCH(QString, text);
        QFETCH(int, port);
        // parsePort returns an empty optional for text it refuses, and value_or turns that into 0.
        QCOMPARE(ServerSettings::parsePort(text).value_or(0), port);
    }

    void passwordLivesInTheKeyringOnly()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath("Tessarine.ini");
        FakeKeyring keyring;
        MassMailSettings settings{IniFile(ini)};
        ServerSettings server;
        server.authentication = true;
        server.userName = "bob";
        QVERIFY(settings.writeServer(server));
        // setPassword writes to the keyring passed in. The INI file checked below must hold
        // neither the password nor a Pw key.
        QVERIFY(settings.setPassword(&keyring, "Secret-1.pw"));
        QCOMPARE(settings.password(&keyring).value_or(QString()), QStringLiteral("Secret-1.pw"));
        QFile f(ini);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QVERIFY(!text.contains("Secret"));
        QVERIFY(!text.contains("Pw="));
        // The authentication flag written through writeServer still reads back.
        QVERIFY(settings.server().authentication);

        FakeKeyring none;
        none.available = false;
        // A keyring that reports itself unavailable gives no password and refuses to store one. No
        // keyring at all also gives no password.
        QVERIFY(!settings.setPassword(&none, "other"));
        QVERIFY(!settings.password(&none).has_value());
        QVERIFY(!settings.password(nullptr).has_value());
    }

    void olderScrambledPasswordMovesToTheKeyring()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath("Tessarine.ini");
        IniFile file(ini);
        // A Pw key scrambled with Encryption::fixedKey is written straight into the section, and
        // password() must still read it.
        file.write(MassMailSettings::Section, "Pw", Encryption::scramble("Secret-1.pw", Encryption::fixedKey()));
        FakeKeyring keyring;
        MassMailSettings settings{file};
        const std::optional<QString> pw = settings.password(&keyring);
        QCOMPARE(pw.value_or(QString()), QStringLiteral("Secret-1.pw"));
        // The first read unscrambles the value, stores it as the keyring's only entry and deletes
        // the Pw key. The last check therefore gets the password from the keyring alone.
        QVERIFY(!file.contains(MassMailSettings::Section, "Pw"));
        QCOMPARE(keyring.entries.size(), 1);
        QCOMPARE(keyring.entries.first(), *pw);
        QCOMPARE(settings.password(&keyring), pw);
    }

    void groupQueries_data()
    {
        using G = MailRecipients::Group;
        QTest::addColumn<int>("group");
        QTest::addColumn<bool>("byName");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("target");
        // Each group kind filters on its own column, all compared with the chosen key 3: Category
        // on Categories, Type on CType and Company on CompanyKey.
        QTest::newRow("category") << int(G::Category) << false << "" << "" << " where Categories=3"
                                  << "To persons from Category: Clients";
        QTest::newRow("type") << int(G::Type) << false << "" << "" << " where CType=3" << "To persons with Type: Clients";
        QTest::newRow("company") << int(G::Company) << false << "" << "" << " where CompanyKey=3"
                                 << "To persons from company: Clients";
        // The name range applies only when ticked and its start is not blank. An end alone, such
        // as "K" here, is ignored.
        QTest::newRow("range ticked but empty") << int(G::Category) << true << "  " << "K" << " where Categories=3"
                                                << "To persons from Category: Clients";
        QTest::newRow("range not ticked") << int(G::Category) << false << "A" << "" << " where Categories=3"
                                          << "To persons from Category: Clients";
        // With only a start, the query matches last names beginning with it. With both ends it
        // uses Between, which includes both bounds.
        QTest::newRow("from A to nothing")
            << int(G::Category) << true << "A" << "" << " where Categories=3 And LastName Like 'A%'"
            << "To persons from Category: Clients, last names starting with \"A\"";
        QTest::newRow("from A to K") << int(G::Type) << true << "A" << "K"
                                     << " where CType=3 And LastName Between 'A' AND 'K'"
                                     << "To persons with Type: Clients, last names from \"A\" to \"K\"";
        // Apostrophes are doubled inside the SQL literals but shown as typed in the target text.
        QTest::newRow("apostrophe") << int(G::Company) << true << "O'B" << "O'Z"
                                    << " where CompanyKey=3 And LastName Between 'O''B' AND 'O''Z'"
                                    << "To persons from company: Clients, last names from \"O'B\" to \"O'Z\"";
        QTest::newRow("apostrophe, starts with") << int(G::Company) << true << "O'" << ""
                                                 << " where CompanyKey=3 And LastName Like 'O''%'"
                                                 << "To persons from company: Clients, last names starting with \"O'\"";
        // Underscore and percent in the start are escaped with a backslash and an ESCAPE clause,
        // so only the appended percent acts as a wildcard.
        QTest::newRow("wildcard stands for itself")
            << int(G::Category) << true << "A_%" << "" << " where Categories=3 And LastName Like 'A\\_\\%%' ESCAPE '\\'"
            << "To persons from Category: Clients, last names starting with \"A_%\"";
    }
    void groupQueries()
    {
        QFETCH(int, group);
        QFETCH(bool, byName);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, condition);
        QFETCH(QString, target);
        MailRecipients::GroupChoice c;
        c.group = MailRecipients::Group(group);
        c.key = 3;
        c.shownText = "Clients";
        c.byLastName = byName;
        c.lastNameFrom = from;
        c.lastNameTo = to;
        const MailRecipients::GroupQuery q = MailRecipients::groupQuery(c);
        // In every row the query selects the same six Person columns, followed by the condition.
        QCOMPARE(q.sql, QStringLiteral("select Pkey, Title,FirstName,MiddleName,LastName,EmailAddress from Person ") + condition);
        QCOMPARE(q.target, target);
    }

    void assignedPersonsIgnoreTheRange()
    {
        MailRecipients::GroupChoice c;
        c.group = MailRecipients::Group::Assigned;
        c.documentKey = 12;
        c.byLastName = true;
        c.lastNameFrom = "A";
        const MailRecipients::GroupQuery q = MailRecipients::groupQuery(c);
        // Assigned persons come from DocumentAssign joined to Person for document 12. The
        // last-name range is left out even though it is ticked.
        QVERIFY(q.sql.endsWith(" FROM DocumentAssign LEFT JOIN Person ON DocumentAssign.PersonKey = Person.PKey where DocumentKey=12"));
        QCOMPARE(q.target, QStringLiteral("To assigned persons "));
    }

    void reportTexts()
    {
        // The history line drops the seconds, so 09:07:40 shows as 09:07, and the date shows as
        // 05-Mar-2024.
        QCOMPARE(MassMailer::historyLine(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 40)), 2, "To persons with Type: A"),
                 QStringLiteral("05-Mar-2024 09:07 2 messages are sent To persons with Type: A"));
        // Only the start and end of the summary are checked, so the middle is not fixed.
        QVERIFY(MassMailer::summary(0, 0.04).startsWith("0 messages are sent in 0"));
        QVERIFY(MassMailer::summary(0, 0.04).endsWith("0 seconds."));
        // No reasons give an empty report. Otherwise a heading is followed by one reason per CR LF
        // line.
        QCOMPARE(MassMailer::failureReport({}), QString());
        QCOMPARE(MassMailer::failureReport({"a@b.c: refused", "d@e.f: timeout"}),
                 QStringLiteral("You have not sent the mail for the following reasons: \r\na@b.c: refused\r\nd@e.f: timeout"));
    }
};

QTEST_APPLESS_MAIN(TestMassMailContent)
#include "tst_MassMailContent.moc"
