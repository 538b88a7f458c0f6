// The import windows driven headless: contacts, tasks, the calendar
// command and the e-mail import with its order tab.
#include "../lists/ListTestDatabase.h"
#include "AccessibilityAudit.h"
#include "ScriptedPrompter.h"

#include "core/app/settings/Settings.h"
#include "ui/import/ContactImportWindow.h"
#include "ui/import/EmailImportWindow.h"
#include "ui/import/ImportCommands.h"
#include "ui/import/MessagePickerDialog.h"
#include "ui/import/OrderOptionsPage.h"
#include "ui/import/TaskImportWindow.h"
#include "core/import/SenderOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QTest>
#include <QToolButton>

using namespace tess;

namespace {

// Creates missing parent folders first, because the tests write into mail/, orders/ and
// Mail/Inbox/cur. A failed QVERIFY here returns only from this helper, not from the calling test.
void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// One contact with an ORG line, so a contact import adds both a Person and a Company.
const QByteArray kCard = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann;;;\r\nORG:Acme\r\nEND:VCARD\r\n";
// One completed to-do and one event: the task import takes the to-do "Plan" (one Task row), and
// the calendar import takes the event "Meet".
const QByteArray kCalendar = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//EN\r\n"
                             "BEGIN:VTODO\r\nUID:1\r\nSUMMARY:Plan\r\nSTATUS:COMPLETED\r\nEND:VTODO\r\n"
                             "BEGIN:VEVENT\r\nUID:2\r\nSUMMARY:Meet\r\nDTSTART:20260303T100000\r\n"
                             "DTEND:20260303T110000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";

} // namespace

// Fixture for the import windows: a fresh database with one person group, and a scripted prompter
// that answers file, folder and text prompts from queues.
class tst_ImportWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<ListTestDatabase> m_db;
    // Tests queue answers in files, folders and typed, and read messages back through texts,
    // lastText and shown.
    std::shared_ptr<ScriptedPrompter> m_prompter;

    QString file(const QString &name) const { return m_db->m_home.filePath(name); }

private slots:
    void init()
    {
        m_db = std::make_unique<ListTestDatabase>();
        m_prompter = std::make_shared<ScriptedPrompter>();
        Prompter::install(m_prompter);
        // The "Clients" group gives the contact window's group combo an entry at index 1.
        m_db->exec(QStringLiteral("insert into PersonGroup (GroupName, Parent) values ('Clients', 0)"));
    }
    void cleanup()
    {
        Prompter::install(nullptr);
        m_db.reset();
    }

    void contactsImported()
    {
        writeFile(file(QStringLiteral("c.vcf")), kCard);
        ContactImportWindow w;
        w.show();
        VERIFY_ACCESSIBLE(&w);
        auto *group = w.findChild<QComboBox *>(QStringLiteral("cmbCategoryP"));
        QCOMPARE(group->itemText(1), QStringLiteral("Clients"));
        group->setCurrentIndex(1);
        m_prompter->files.enqueue(file(QStringLiteral("c.vcf")));
        // The "..." button fills the file box with the queued path.
        w.findChild<QToolButton *>(QStringLiteral("cmdFile"))->click();
        QCOMPARE(w.fileBox()->text(), file(QStringLiteral("c.vcf")));
        w.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        QCOMPARE(m_prompter->lastText(), QStringLiteral("1 imported."));
        // The imported person's Categories is the chosen group's ID.
        QCOMPARE(m_db->scalar(QStringLiteral("select Categories from Person")).toInt(),
                 m_db->scalar(QStringLiteral("select GroupID from PersonGroup")).toInt());
        // The card's ORG line adds exactly one Company.
        QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from Company")).toInt(), 1);
        // A successful import closes the window.
        QVERIFY(!w.isVisible());
    }

    // On a local database nothing but the rights stands between a user and
    // the rows an import adds: each kind it adds needs its New right.
    void importNeedsTheNewRights_data()
    {
        QTest::addColumn<QString>("import");
        QTest::addColumn<QList<int>>("granted");
        QTest::addColumn<QString>("refusal");
        const QString none = QStringLiteral(": nothing is imported.");
        // Each row names an import and the only rights granted; a missing New right must produce
        // exactly this refusal, and an empty refusal means the import must succeed.
        QTest::newRow("contacts, persons shown only")
            << "contacts" << QList<int>{Rights::PersonShow} << "You have no right to add Persons, Companies" + none;
        QTest::newRow("contacts, no companies")
            << "contacts" << QList<int>{Rights::PersonNew} << "You have no right to add Companies" + none;
        QTest::newRow("contacts, allowed") << "contacts" << QList<int>{Rights::PersonNew, Rights::CompanyNew} << QString();
        QTest::newRow("tasks") << "tasks" << QList<int>{Rights::TaskShow, Rights::TaskEdit}
                               << "You have no right to add Tasks" + none;
        QTest::newRow("tasks, allowed") << "tasks" << QList<int>{Rights::TaskNew} << QString();
        QTest::newRow("e-mails adding senders")
            << "mail" << QList<int>{Rights::DocumentNew} << "You have no right to add Persons" + none;
        QTest::newRow("e-mails, allowed") << "mail" << QList<int>{Rights::DocumentNew, Rights::PersonNew} << QString();
    }
    void importNeedsTheNewRights()
    {
        QFETCH(QString, import);
        QFETCH(QList<int>, granted);
        QFETCH(QString, refusal);
        m_db->m_user.status = 1;
        // Rights start from none, so only the listed rights are held.
        m_db->m_rights = Rights::none();
        for (int right : granted)
            m_db->m_rights.set(Rights::Right(right), true);
        writeFile(file(QStringLiteral("c.vcf")), kCard);
        writeFile(file(QStringLiteral("t.ics")), kCalendar);
        // With chkParseFrom ticked, this sender becomes a new Person, which is why the mail import
        // also needs PersonNew.
        writeFile(file(QStringLiteral("mail/a.eml")), "From: \"Bob Stone\" <bob@y.org>\r\nSubject: Offer\r\n\r\nHello\r\n");
        QString table;
        std::unique_ptr<QDialog> w;
        if (import == u"mail") {
            auto *mail = new EmailImportWindow;
            w.reset(mail);
            mail->findChild<QRadioButton *>(QStringLiteral("optFiles"))->setChecked(true);
            mail->findChild<QLineEdit *>(QStringLiteral("txtEmailDir"))->setText(file(QStringLiteral("mail")));
            mail->findChild<QCheckBox *>(QStringLiteral("chkParseFrom"))->setChecked(true);
            table = QStringLiteral("Document");
        } else {
            // Both windows derive from RecordImportWindow, so fileBox serves for either.
            auto *records = import == u"tasks" ? static_cast<RecordImportWindow *>(new TaskImportWindow)
                                               : static_cast<RecordImportWindow *>(new ContactImportWindow);
            w.reset(records);
            records->fileBox()->setText(file(import == u"tasks" ? QStringLiteral("t.ics") : QStringLiteral("c.vcf")));
            table = import == u"tasks" ? QStringLiteral("Task") : QStringLiteral("Person");
        }
        w->show();
        w->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        // Counts the rows in the table this import adds to: Document, Task or Person.
        const int added = m_db->scalar(QStringLiteral("select count(*) from ") + table).toInt();
        if (refusal.isEmpty()) {
            QCOMPARE(m_prompter->lastText(), QStringLiteral("1 imported."));
            QCOMPARE(added, 1);
            return;
        }
        // A refusal is the only message shown, nothing is added (not even a Company), and the
        // window stays open.
        QCOMPARE(m_prompter->texts(), QStringList{refusal});
        QCOMPARE(added, 0);
        QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from Company")).toInt(), 0);
        QVERIFY(w->isVisible());
    }

    void unreadableFileSaysImportUnimpossible()
    {
        // The content is not a vCard, so reading fails.
        writeFile(file(QStringLiteral("bad.vcf")), "nothing here");
        ContactImportWindow w;
        w.show();
        w.fileBox()->setText(file(QStringLiteral("bad.vcf")));
        w.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        QVERIFY(m_prompter->lastText().endsWith(QStringLiteral(" Import unimpossible")));
        // The failure is shown with the critical icon.
        QCOMPARE(m_prompter->shown.last().icon, Prompter::Icon::Critical);
    }

    void tasksImportedIntoTheProject()
    {
        m_db->exec(QStringLiteral("insert into Project (ProjectName, PrFullname) values ('P1', 'Project One')"));
        writeFile(file(QStringLiteral("t.ics")), kCalendar);
        // The stub picker always returns project 1, which the "..." button then shows by its full
        // name.
        TaskImportWindow::projectPicker() = [](qint64, QWidget *) { return qint64(1); };
        TaskImportWindow w;
        w.show();
        w.findChild<QToolButton *>(QStringLiteral("cmdProject"))->click();
        QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("txtProject"))->text(), QStringLiteral("Project One"));
        VERIFY_ACCESSIBLE(&w);
        w.fileBox()->setText(file(QStringLiteral("t.ics")));
        w.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        QCOMPARE(m_db->scalar(QStringLiteral("select Project from Task where TskName='Plan'")).toInt(), 1);
        // The to-do's STATUS:COMPLETED is stored as Status 3.
        QCOMPARE(m_db->scalar(QStringLiteral("select Status from Task where TskName='Plan'")).toInt(), 3);
        TaskImportWindow::projectPicker() = {};
    }

    void calendarCommandRestoresTheBackground()
    {
        writeFile(file(QStringLiteral("e.ics")), kCalendar);
        writeFile(file(QStringLiteral("empty.ics")), "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
        QMainWindow main;
        // The main window's background colour must be the same after each import, whether it
        // succeeds or fails.
        const QColor before = main.palette().color(QPalette::Window);
        m_prompter->files.enqueue(file(QStringLiteral("e.ics")));
        importCalendar(&main);
        QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from Calendar where ESubject='Meet'")).toInt(), 1);
        QCOMPARE(main.palette().color(QPalette::Window), before);
        m_prompter->files.enqueue(file(QStringLiteral("empty.ics")));
        importCalendar(&main);
        // A calendar with no entries gives the failure message.
        QVERIFY(m_prompter->lastText().endsWith(QStringLiteral(" Import unimpossible")));
        QCOMPARE(main.palette().color(QPalette::Window), before);
    }

    void emailImportFromFilesWritesSettingsOnOk()
    {
        writeFile(file(QStringLiteral("mail/a.eml")),
                  "From: \"Bob Stone\" <bob@y.org>\r\nSubject: Offer\r\nMessage-ID: <a@y>\r\n\r\nHello\r\n");
        {
            EmailImportWindow w;
            w.show();
            VERIFY_ACCESSIBLE(&w);
            w.findChild<QRadioButton *>(QStringLiteral("optFiles"))->setChecked(true);
            w.findChild<QLineEdit *>(QStringLiteral("txtEmailDir"))->setText(file(QStringLiteral("mail")));
            w.findChild<QLineEdit *>(QStringLiteral("txtName"))->setText(QStringLiteral("Mail:"));
            w.findChild<QCheckBox *>(QStringLiteral("chkParseFrom"))->setChecked(true);
            auto *attach = w.findChild<QLineEdit *>(QStringLiteral("txtAttachmentFolder"));
            // The attachment folder box is enabled only while chkSaveAttachment is ticked.
            QVERIFY(!attach->isEnabled());
            w.findChild<QCheckBox *>(QStringLiteral("chkSaveAttachment"))->setChecked(true);
            QVERIFY(attach->isEnabled());
            // Cancel writes no settings, so reading txtName below returns the given default
            // "unset".
            w.findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
        }
        QCOMPARE(readSetting(QStringLiteral("ImportEmail"), QStringLiteral("txtName"), QStringLiteral("unset")),
                 QStringLiteral("unset"));

        EmailImportWindow w;
        w.show();
        w.findChild<QRadioButton *>(QStringLiteral("optFiles"))->setChecked(true);
        w.findChild<QLineEdit *>(QStringLiteral("txtEmailDir"))->clear();
        // An empty folder is refused with a prompt, and the window stays open.
        w.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        QCOMPARE(m_prompter->lastText(), QStringLiteral("Choose the folder of the message files."));
        QVERIFY(w.isVisible());
        w.findChild<QLineEdit *>(QStringLiteral("txtEmailDir"))->setText(file(QStringLiteral("mail")));
        w.findChild<QLineEdit *>(QStringLiteral("txtName"))->setText(QStringLiteral("Mail:"));
        w.findChild<QCheckBox *>(QStringLiteral("chkParseFrom"))->setChecked(true);
        w.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        QCOMPARE(m_prompter->lastText(), QStringLiteral("1 imported."));
        // The document name is the txtName prefix, a space, then the subject.
        QCOMPARE(m_db->scalar(QStringLiteral("select DocumentName from Document")).toString(), QStringLiteral("Mail: Offer"));
        // The sender's display name in From becomes the Person's Fullname.
        QCOMPARE(m_db->scalar(QStringLiteral("select Fullname from Person")).toString(), QStringLiteral("Bob Stone"));
        QCOMPARE(readSetting(QStringLiteral("ImportEmail"), QStringLiteral("txtName")), QStringLiteral("Mail:"));
        // The chosen mode is saved as Regim, here 1 with the files option selected.
        QCOMPARE(readSetting(QStringLiteral("ImportEmail"), QStringLiteral("Regim")), QStringLiteral("1"));
        QCOMPARE(readSetting(QStringLiteral("ImportEmail"), QStringLiteral("ParseFrom")), QStringLiteral("1"));

        // A new window reads the saved settings at construction, before it is shown.
        EmailImportWindow again;
        QCOMPARE(again.findChild<QLineEdit *>(QStringLiteral("txtEmailDir"))->text(), file(QStringLiteral("mail")));
        QVERIFY(again.findChild<QCheckBox *>(QStringLiteral("chkParseFrom"))->isChecked());
    }

    void mailFolderMessagesChosenInThePicker()
    {
        const QString maildir = file(QStringLiteral("Mail/Inbox"));
        writeFile(maildir + QStringLiteral("/cur/1"), "From: a@x.org\r\nSubject: One\r\nMessage-ID: <1@x>\r\n\r\nb\r\n");
        writeFile(maildir + QStringLiteral("/cur/2"), "From: b@x.org\r\nSubject: Two\r\nMessage-ID: <2@x>\r\n\r\nb\r\n");
        // Each mail folder has cur and new subfolders; Inbox holds two messages.
        QDir().mkpath(maildir + QStringLiteral("/new"));
        EmailImportWindow w;
        w.show();
        // Lists the folders under the given root, and Inbox becomes the current one.
        w.fillMailFolders(file(QStringLiteral("Mail")));
        auto *folders = w.findChild<QComboBox *>(QStringLiteral("cmbOLFolder"));
        QCOMPARE(folders->currentText(), QStringLiteral("Inbox"));
        w.findChild<QRadioButton *>(QStringLiteral("optOutlook"))->setChecked(true);
        // The picker: tick the second message only, then "Import".
        QTimer::singleShot(0, this, [] {
            auto *picker = qobject_cast<MessagePickerDialog *>(QApplication::activeModalWidget());
            QVERIFY(picker);
            QCOMPARE(picker->list()->topLevelItemCount(), 2);
            picker->list()->topLevelItem(1)->setCheckState(0, Qt::Checked);
            picker->findChild<QPushButton *>(QStringLiteral("cmdImport"))->click();
        });
        w.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        // Only the ticked second message is imported.
        QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from Document")).toInt(), 1);
        QCOMPARE(m_db->scalar(QStringLiteral("select Subject from Document")).toString(), QStringLiteral("Two"));
    }

    // The mail root chosen with "..." is the one the next window lists.
    void mailRootIsRemembered()
    {
        const QString root = file(QStringLiteral("Elsewhere"));
        // A root holding one folder, Orders, with cur and new.
        QDir().mkpath(root + QStringLiteral("/Orders/cur"));
        QDir().mkpath(root + QStringLiteral("/Orders/new"));
        {
            EmailImportWindow w;
            w.show();
            // The queued folder answers the folder dialog that cmdMailRoot opens.
            m_prompter->folders.enqueue(root);
            w.findChild<QToolButton *>(QStringLiteral("cmdMailRoot"))->click();
            QCOMPARE(w.findChild<QComboBox *>(QStringLiteral("cmbOLFolder"))->currentText(), QStringLiteral("Orders"));
            w.findChild<QRadioButton *>(QStringLiteral("optFiles"))->setChecked(true);
            w.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click(); // settings written, no folder of files
        }
        EmailImportWindow again;
        auto *folders = again.findChild<QComboBox *>(QStringLiteral("cmbOLFolder"));
        QCOMPARE(folders->currentText(), QStringLiteral("Orders"));
        // The combo shows the folder name and keeps its full path as item data.
        QCOMPARE(folders->currentData().toString(), root + QStringLiteral("/Orders"));
    }

    // A sender typed with capitals: the options kept for it are found for
    // its mail, whose address is compared lower-cased.
    void orderSenderTypedWithCapitals()
    {
        writeFile(file(QStringLiteral("orders/1.eml")),
                  "From: shop@web.example\r\nSubject: Order\r\nMessage-ID: <o1@web>\r\n\r\nRef: Order 42\r\n");
        EmailImportWindow w;
        w.show();
        OrderOptionsPage *page = w.orderPage();
        // Answers the prompt for the new sender's address, typed with capitals.
        m_prompter->typed.enqueue(QStringLiteral("Shop@Web.Example"));
        w.findChild<QPushButton *>(QStringLiteral("cmdNewGroup"))->click();
        w.findChild<QLineEdit *>(QStringLiteral("txtDelimiter"))->setText(QStringLiteral(":"));
        page->mapping()->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Ref")));
        // With ':' as the delimiter, the text after "Ref:" in the body is mapped to the document
        // name.
        qobject_cast<QComboBox *>(page->mapping()->cellWidget(0, 1))->setCurrentText(QStringLiteral("Document Name"));
        w.findChild<QRadioButton *>(QStringLiteral("optFiles"))->setChecked(true);
        w.findChild<QLineEdit *>(QStringLiteral("txtEmailDir"))->setText(file(QStringLiteral("orders")));
        w.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        QCOMPARE(m_prompter->lastText(), QStringLiteral("1 imported."));
        // The options saved under the capitalised address are found for the lower-case From
        // address, and the value is taken without its leading space.
        QCOMPARE(m_db->scalar(QStringLiteral("select DocumentName from Document")).toString(), QStringLiteral("Order 42"));
    }

    void orderSendersAndTheirOptions()
    {
        EmailImportWindow w;
        w.show();
        OrderOptionsPage *page = w.orderPage();
        // Two answers are queued: the first is not taken as the sender, and the second becomes it.
        m_prompter->typed.enqueue(QStringLiteral("@nobody"));
        m_prompter->typed.enqueue(QStringLiteral("shop@web.example"));
        w.findChild<QPushButton *>(QStringLiteral("cmdNewGroup"))->click();
        QVERIFY(m_prompter->texts().contains(QStringLiteral("Enter Email address")));
        QCOMPARE(page->senderBox()->currentText(), QStringLiteral("shop@web.example"));
        w.findChild<QLineEdit *>(QStringLiteral("txtDelimiter"))->setText(QStringLiteral(":"));
        QTableWidget *grid = page->mapping();
        QCOMPARE(grid->rowCount(), 1);
        grid->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Price")));
        // Choosing a field for the key row makes the grid add an empty row, checked below.
        qobject_cast<QComboBox *>(grid->cellWidget(0, 1))->setCurrentText(QStringLiteral("Currency+Price"));
        QCOMPARE(grid->rowCount(), 2); // an empty row to type the next key
        // store writes the sender's options file and the sender list into the home folder.
        QVERIFY(page->store());
        const SenderOptions saved =
            SenderOptions::load(QDir(m_db->m_home.path()).filePath(QStringLiteral("shop_web.example")));
        QCOMPARE(saved.delimiter, QStringLiteral(":"));
        QCOMPARE(saved.mapping.size(), 1);
        // The chosen field is saved as its numeric code.
        QCOMPARE(saved.mapping[0].code, 28);
        // The sender list holds the one accepted address.
        QCOMPARE(SenderList::load(QDir(m_db->m_home.path()).filePath(QStringLiteral("listemail.dat"))),
                 QStringList{QStringLiteral("shop@web.example")});
        VERIFY_ACCESSIBLE(&w);
    }
};

QTEST_MAIN(tst_ImportWindows)
#include "tst_ImportWindows.moc"
