/*
 * Drives MassMailDialog and SmtpOptionsDialog through their widgets against a fresh list database,
 * with the prompter, keyring and record picker replaced by test doubles that init() installs and
 * cleanup() removes. Prompts are read back from the scripted prompter, and queued answers feed its
 * questions. Mail goes to a ScriptedSmtpServer on loopback, whose counters and the Marketing row
 * count show what a send did. That server runs on the test's own thread, so a send's click() only
 * returns after the dialog has pumped the event loop through the whole SMTP exchange.
 */
#include "../lists/ListTestDatabase.h"
#include "AccessibilityAudit.h"
#include "FakeKeyring.h"
#include "ScriptedPrompter.h"
#include "ScriptedSmtpServer.h"

#include "core/app/AppState.h"
#include "core/app/settings/Settings.h"
#include "ui/mail/SmtpOptionsDialog.h"
#include "ui/mail/MassMailDialog.h"
#include "core/mail/massmail/MassMailSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace tess;

class tst_MassMailDialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<ListTestDatabase> m_db;
    std::shared_ptr<ScriptedPrompter> m_prompter;
    std::shared_ptr<FakeKeyring> m_keyring;
    qint64 m_picked = 0;

    // Looks a widget up by object name and aborts the run with qFatal if it is missing, so a
    // renamed widget fails loudly instead of dereferencing null.
    template<typename T>
    static T *child(QObject &w, const char *name)
    {
        T *c = w.findChild<T *>(QLatin1String(name));
        if (!c)
            qFatal("no %s", name);
        return c;
    }
    static QLineEdit *edit(QObject &w, const char *name) { return child<QLineEdit>(w, name); }

    // Returns null when load() refuses, which callers turn into a failed QVERIFY; otherwise the
    // dialog is shown so the visibility and focus checks apply to a live window.
    std::unique_ptr<MassMailDialog> open(const MassMailDialog::Request &request)
    {
        auto d = std::make_unique<MassMailDialog>(request);
        if (!d->load())
            return nullptr;
        d->show();
        return d;
    }
    // Points the saved server settings at the loopback server with TLS off, so a send reaches the
    // scripted server in plain text.
    void serverOptions(quint16 port)
    {
        ServerSettings s;
        s.smtpHost = "127.0.0.1";
        s.port = QString::number(port);
        s.tlsMode = "none";
        MassMailSettings().writeServer(s);
    }
    // Counts Marketing rows, which the tests compare with the messages a mailing sent.
    int marketingRows() { return m_db->scalar("select count(*) from Marketing").toInt(); }

private slots:
    void init()
    {
        m_db = std::make_unique<ListTestDatabase>();
        m_prompter = std::make_shared<ScriptedPrompter>();
        Prompter::install(m_prompter);
        m_keyring = std::make_shared<FakeKeyring>();
        AppState::instance().keyring = m_keyring;
        // Groups 1 and 3 are roots and 2 sits under 1; persons 7, 8 and 9 are all in category 1,
        // but 9 has no address, so a Clients mailing yields two messages. Document 12 is assigned
        // to person 8.
        m_db->exec("insert into PersonGroup (GroupID, GroupName, Parent) values (1, 'Clients', 0)");
        m_db->exec("insert into PersonGroup (GroupID, GroupName, Parent) values (2, 'Big', 1)");
        m_db->exec("insert into PersonGroup (GroupID, GroupName, Parent) values (3, 'Agents', 0)");
        m_db->exec("insert into Person (PKey, Title, FirstName, MiddleName, LastName, EmailAddress, Categories) "
                   "values (7, 'Dr', 'Ann', 'B', 'Cole', 'ann@example.test', 1)");
        m_db->exec("insert into Person (PKey, FirstName, LastName, EmailAddress, Categories) "
                   "values (8, 'Bob', 'Dee', 'bob@example.test', 1)");
        m_db->exec("insert into Person (PKey, FirstName, LastName, EmailAddress, Categories) "
                   "values (9, 'Cy', 'Orr', '', 1)");
        m_db->exec("insert into Company (PKey, CompanyName, Fullname, Email) values (4, 'ACME', 'ACME Ltd', 'office@acme.test')");
        m_db->exec("insert into Document (PKey, DocumentName) values (12, 'Offer')");
        m_db->exec("insert into DocumentAssign (DocumentKey, PersonKey) values (12, 8)");
        m_picked = 0;
        // The stub returns m_picked once a test has set it, and otherwise hands back the key it
        // was given.
        MassMailDialog::picker() = [this](RecordKind, qint64 current, QWidget *, const QString &) {
            return m_picked ? m_picked : current;
        };
    }
    void cleanup()
    {
        // Global hooks are cleared before the database goes, so no later test sees this test's
        // doubles.
        MassMailDialog::picker() = nullptr;
        AppState::instance().keyring.reset();
        Prompter::install(std::make_shared<ConsolePrompter>());
        m_db.reset();
    }

    void openingFillsThePresetsAndTheLists()
    {
        SenderSettings remembered;
        remembered.fromName = "Bob";
        remembered.fromEmail = "bob@office.test";
        remembered.salutName = 2;
        remembered.signature = "Bob\r\nACME";
        MassMailSettings().writeSender(remembered);

        MassMailDialog::Request r;
        r.documentKey = 12;
        r.subject = "Offer";
        r.body = "Please see\r\nthe offer";
        r.attachments = {"/tmp/a.pdf", "/tmp/b.pdf"};
        r.personTo = 7;
        r.companyTo = 4;
        // The request names both a person and a company; the To boxes show the person's name and
        // address.
        auto d = open(r);
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Send Document via  Email"));
        QCOMPARE(d->objectName(), QStringLiteral("EmailSender"));
        QCOMPARE(edit(*d, "txtPersonTo")->text(), QStringLiteral("Ann B Cole"));
        QCOMPARE(edit(*d, "txtPersonToEmail")->text(), QStringLiteral("ann@example.test"));
        // Attachments are joined with ';', and CRLF in the body and signature comes back as plain
        // newlines.
        QCOMPARE(edit(*d, "txtAttach")->text(), QStringLiteral("/tmp/a.pdf;/tmp/b.pdf"));
        QCOMPARE(child<QPlainTextEdit>(*d, "txtMsg")->toPlainText(), QStringLiteral("Please see\nthe offer"));
        QCOMPARE(child<QPlainTextEdit>(*d, "txtSignature")->toPlainText(), QStringLiteral("Bob\nACME"));
        QCOMPARE(child<QComboBox>(*d, "cmbSalut")->currentText(), QStringLiteral("First,Middle and Last Name"));
        QCOMPARE(edit(*d, "txtFromEmail")->text(), QStringLiteral("bob@office.test"));
        // Option1_5 shows because the request names a document; presetCompanyGivesOnlyTheAddress
        // checks the opposite.
        QVERIFY(child<QRadioButton>(*d, "Option1_0")->isChecked());
        QVERIFY(child<QRadioButton>(*d, "Option1_5")->isVisible());
        QComboBox *category = child<QComboBox>(*d, "cmbCategory");
        // With three groups sorted by name and children after their parent, the order is Agents
        // (3), Clients (1), then Big (2), giving data 1 and 2 at rows 1 and 2.
        QCOMPARE(category->count(), 3);
        QCOMPARE(category->itemData(1).toInt(), 1); // siblings by name
        QCOMPARE(category->itemData(2).toInt(), 2); // the sub-group follows its parent
        // With Option1_0 checked the category list is off, and txtFrom stays off until chkName is
        // ticked.
        QVERIFY(!category->isEnabled());
        QVERIFY(!edit(*d, "txtFrom")->isEnabled());
        VERIFY_ACCESSIBLE(d.get());

        // The range boxes follow their tick whichever group is chosen.
        child<QCheckBox>(*d, "chkName")->setChecked(true);
        child<QRadioButton>(*d, "Option1_1")->click();
        QVERIFY(category->isEnabled());
        QVERIFY(!edit(*d, "txtPersonTo")->isEnabled());
        QVERIFY(edit(*d, "txtFrom")->isEnabled());

        // Closing remembers the sender, the salutation and the signature.
        edit(*d, "txtFromName")->setText("Robert");
        child<QPlainTextEdit>(*d, "txtSignature")->setPlainText("R.\nACME");
        // Cancel stores the sender details even though the result is not ok.
        child<QPushButton>(*d, "CancelButton")->click();
        QVERIFY(!d->isVisible());
        QVERIFY(!d->result().ok);
        QCOMPARE(MassMailSettings().sender().fromName, QStringLiteral("Robert"));
        // Line breaks are stored as "|~", so "R.\nACME" becomes "R.|~ACME".
        QCOMPARE(readSetting("SendEmail", "Signature"), QStringLiteral("R.|~ACME"));
    }

    void presetCompanyGivesOnlyTheAddress()
    {
        MassMailDialog::Request r;
        r.companyTo = 4;
        auto d = open(r);
        QVERIFY(d);
        // A company alone fills only the address; the name box stays empty.
        QCOMPARE(edit(*d, "txtPersonToEmail")->text(), QStringLiteral("office@acme.test"));
        QVERIFY(edit(*d, "txtPersonTo")->text().isEmpty());
        QVERIFY(!child<QRadioButton>(*d, "Option1_5")->isVisible()); // no document
    }

    void pickersFillTheBoxes()
    {
        auto d = open({});
        QVERIFY(d);
        m_picked = 8;
        // m_picked is set first, so the stub returns it whatever key the dialog passes in.
        d->choosePerson();
        QCOMPARE(edit(*d, "txtPersonTo")->text(), QStringLiteral("Bob Dee"));
        QCOMPARE(edit(*d, "txtPersonToEmail")->text(), QStringLiteral("bob@example.test"));
        m_picked = 4;
        d->chooseCompany();
        // The company box shows the Fullname column, not CompanyName.
        QCOMPARE(edit(*d, "txtCompany")->text(), QStringLiteral("ACME Ltd"));
    }

    // Each row trips one check: the message the prompter must show and the object name that should
    // hold focus afterwards.
    void refusesBeforeSending_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // A name with no address in either box is refused.
        QTest::newRow("no address anywhere") << "me@office.test" << "25" << "Ann Cole" << "" << "You should enter the person email address"
                                             << "txtPersonToEmail";
        // me@office, with no dot after the @, is refused.
        QTest::newRow("malformed sender") << "me@office" << "25" << "" << "ann@example.test"
                                          << "You should enter a valid sender email address" << "txtFromEmail";
        // The port comes from the settings, which refusesBeforeSending writes before opening.
        QTest::newRow("port not a number") << "me@office.test" << "twenty" << "" << "ann@example.test"
                                           << "The port in the SMTP options should be a whole number from 1 to 65535"
                                           << "Command1";
        // Answered No: back to the subject box.
        QTest::newRow("no subject") << "me@office.test" << "25" << "" << "ann@example.test"
                                    << "The message has no subject. Send it anyway?" << "txtSubject";
    }
    void refusesBeforeSending()
    {
        QFETCH(QString, from);
        QFETCH(QString, port);
        QFETCH(QString, name);
        QFETCH(QString, address);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // Written before open(), so the value is in place whenever the dialog reads it.
        writeSetting("SendEmail", "Port", port);
        auto d = open({});
        QVERIFY(d);
        // Activating the window lets focusWidget() report where the dialog moved focus.
        d->activateWindow();
        edit(*d, "txtFromEmail")->setText(from);
        edit(*d, "txtPersonTo")->setText(name);
        edit(*d, "txtPersonToEmail")->setText(address);
        child<QPushButton>(*d, "cmdSend")->click();
        // Exactly one prompt, so checking stops at the first refusal and no send is attempted.
        QCOMPARE(m_prompter->texts(), QStringList{message});
        QVERIFY(d->isVisible());
        QVERIFY(!d->result().ok);
        QCOMPARE(d->focusWidget() ? d->focusWidget()->objectName() : QString(), focus);
        QCOMPARE(edit(*d, "txtPersonTo")->text(), name); // typed values kept
        // The send button is usable again after a refusal.
        QVERIFY(child<QPushButton>(*d, "cmdSend")->isEnabled());
    }

    void addressInTheNameBoxIsUsed()
    {
        ScriptedSmtpServer server;
        serverOptions(server.port());
        auto d = open({});
        QVERIFY(d);
        edit(*d, "txtFromEmail")->setText("me@office.test");
        edit(*d, "txtSubject")->setText("Offer");
        // The address box stays empty; the address is taken from the angle brackets in the name
        // box, as the RCPT line shows.
        edit(*d, "txtPersonTo")->setText("Ann Cole <ann@example.test>");
        child<QPushButton>(*d, "cmdSend")->click();
        // Already 1 when click() returns, because the dialog ran the event loop until the server's
        // reply came back.
        QCOMPARE(server.messages, 1);
        QCOMPARE(server.recipients, QStringList{"RCPT TO: <ann@example.test>"});
        QVERIFY(d->result().ok);
        QVERIFY(d->result().history.endsWith(" 1 messages are sent Ann Cole <ann@example.test>: ann@example.test"));
        QVERIFY(!d->isVisible());
        QCOMPARE(marketingRows(), 0); // one addressee is not recorded
    }

    void closeDuringASendStopsAfterTheCurrentMessage()
    {
        // Each 250 reply is held 400 ms, so the first message is still awaiting acceptance when
        // the 150 ms timer fires.
        ScriptedSmtpServer server(400); // each message waits for its acceptance
        serverOptions(server.port());
        MassMailDialog::Request r;
        r.documentKey = 12;
        auto d = open(r);
        QVERIFY(d);
        edit(*d, "txtFromEmail")->setText("me@office.test");
        edit(*d, "txtSubject")->setText("News");
        child<QRadioButton>(*d, "Option1_1")->click();
        QComboBox *category = child<QComboBox>(*d, "cmbCategory");
        category->setCurrentIndex(category->findData(1)); // Clients: Ann and Bob (Cy has no address)
        // This Yes answers the stop question that closing raises.
        m_prompter->answers.enqueue(Prompter::Answer::Yes);
        bool visibleAfterClose = false;
        bool wasSending = false;
        // Fires inside the event loop the send spins; the locals captured by reference stay alive
        // because click() below only returns once the mailing ends.
        QTimer::singleShot(150, d.get(), [&] {
            wasSending = d->isSending();
            child<QPushButton>(*d, "CancelButton")->click();
            // close() during a send leaves the dialog visible until the current message is
            // accepted.
            d->close();
            visibleAfterClose = d->isVisible();
        });
        child<QPushButton>(*d, "cmdSend")->click();
        QVERIFY(wasSending);
        QVERIFY(visibleAfterClose);
        QCOMPARE(m_prompter->texts().first(), QStringLiteral("A message is being sent. Stop the mailing after it?"));
        // One of Ann and Bob was reached and the other stays queued, as the outbox text and the
        // single Marketing row show.
        QCOMPARE(server.messages, 1);
        QCOMPARE(marketingRows(), 1);
        QVERIFY(d->result().ok);
        QVERIFY(d->result().history.endsWith(" 1 messages are sent To persons from Category: Clients"));
        QVERIFY(m_prompter->lastText().contains("1 messages stay in the outbox"));
        QVERIFY(!d->isVisible());
        d.reset();

        // The next opening for the document offers the rest.
        m_prompter->shown.clear();
        m_prompter->answers.enqueue(Prompter::Answer::Yes);
        // Reopening for document 12 finds the unfinished mailing and asks about it; the queued Yes
        // takes it up, with the group options and subject locked to the first run's.
        d = open(r);
        QVERIFY(d);
        QVERIFY(m_prompter->lastText().startsWith("A mailing of this document (To persons from Category: Clients) did "
                                                  "not reach everybody: 1 of 2 messages are sent, 0 failed."));
        QVERIFY(!child<QRadioButton>(*d, "Option1_0")->isEnabled());
        QVERIFY(!edit(*d, "txtSubject")->isEnabled());
        child<QPushButton>(*d, "cmdSend")->click();
        QCOMPARE(server.messages, 2);
        QCOMPARE(server.recipients.size(), 2);
        // Two distinct RCPT lines across both runs mean the resumed send skipped the recipient
        // already reached.
        QCOMPARE(QSet<QString>(server.recipients.begin(), server.recipients.end()).size(), 2); // nobody twice
        QCOMPARE(marketingRows(), 2);
        // The resumed run reports only its own message.
        QVERIFY(d->result().history.endsWith(" 1 messages are sent To persons from Category: Clients"));
        d.reset();

        // Finished: nothing is offered any more.
        m_prompter->shown.clear();
        // Third opening: the mailing is complete, so there is no prompt and the options are free
        // again.
        d = open(r);
        QVERIFY(m_prompter->shown.isEmpty());
        QVERIFY(child<QRadioButton>(*d, "Option1_0")->isEnabled());
    }

    void optionsCheckThePortAndKeepThePasswordOutOfTheFile()
    {
        // The user name and POP3 fields start disabled; ticking authentication enables the
        // credentials but not POP3.
        SmtpOptionsDialog options{MassMailSettings()};
        options.show();
        VERIFY_ACCESSIBLE(&options);
        QVERIFY(!edit(options, "txtUserName")->isEnabled());
        child<QCheckBox>(options, "chkAuthentication")->setChecked(true);
        QVERIFY(edit(options, "txtPassword")->isEnabled());
        QVERIFY(!edit(options, "txtPOP3")->isEnabled());
        edit(options, "txtSMTP")->setText("mail.example.test");
        // 70000 is above 65535, so OK must refuse it and write nothing.
        edit(options, "txtPort")->setText("70000");
        edit(options, "txtUserName")->setText("bob");
        edit(options, "txtPassword")->setText("Secret-1.pw");
        child<QPushButton>(options, "OKButton")->click();
        QCOMPARE(m_prompter->texts(), QStringList{"The port should be a whole number from 1 to 65535"});
        QVERIFY(options.isVisible());
        QVERIFY(!options.pbOk);
        QCOMPARE(edit(options, "txtSMTP")->text(), QStringLiteral("mail.example.test"));
        // Nothing reached the settings, not even the valid host.
        QCOMPARE(readSetting("SendEmail", "SMTP"), QString());

        edit(options, "txtPort")->setText("587");
        child<QPushButton>(options, "OKButton")->click();
        QVERIFY(options.pbOk);
        QCOMPARE(readSetting("SendEmail", "Port"), QStringLiteral("587"));
        QCOMPARE(readSetting("SendEmail", "Authentication"), QStringLiteral("1"));
        // The password goes to the keyring only, and the settings file is then scanned to confirm
        // it is absent.
        QCOMPARE(m_keyring->entries.size(), 1);
        QCOMPARE(m_keyring->entries.first(), QStringLiteral("Secret-1.pw"));
        QFile ini(programSettings().path());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY(!ini.readAll().contains("Secret"));

        // Without a keyring the user is told it is not kept.
        m_keyring->available = false;
        SmtpOptionsDialog again{MassMailSettings()};
        edit(again, "txtPassword")->setText("Other");
        child<QPushButton>(again, "OKButton")->click();
        QVERIFY(m_prompter->lastText().contains("not kept"));
    }
};

QTEST_MAIN(tst_MassMailDialog)
#include "tst_MassMailDialog.moc"
