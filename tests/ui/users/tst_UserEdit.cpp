/*
 * Drives the user editor window through its widgets against a test database and checks the rows it
 * writes. Each init rebuilds the data with two persons and two users: boss, with Status 0, is the
 * administrator; clerk, with Status 1, is a plain user whose password is the hash of "old". init
 * also installs a scripted prompter and replaces the person picker with a lambda that returns
 * m_pickedPerson. The helpers open an editor for a key, find boxes by object name, replace a box's
 * text by typing, and read a column back with SQL. The tests cover defaults, the order of checks,
 * password hashing, edit conflicts, administrator rules, saving on close and refreshing the users
 * list.
 */
#include "../lists/ListTestDatabase.h"
#include "ScriptedPrompter.h"

#include "core/app/passwords/PasswordHash.h"
#include "core/app/login/Rights.h"
#include "core/app/settings/Settings.h"
#include "core/editors/user/UserRecord.h"
#include "ui/app/users/UserEdit.h"
#include "ui/widgets/PersonPicker.h"
#include "ui/lists/ListWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace tess;

class tst_UserEdit : public QObject
{
    Q_OBJECT

    std::unique_ptr<ListTestDatabase> m_db;
    std::shared_ptr<ScriptedPrompter> m_prompter;
    // The key the replaced person picker returns; 8 is Bob Dee.
    qint64 m_pickedPerson = 0;

    // Key 0 opens a new record, titled "New - User"; any other key loads that user.
    std::unique_ptr<UserEdit> open(qint64 key)
    {
        auto e = std::make_unique<UserEdit>();
        e->setRequest(EditRequest::ofKey(key));
        e->loadRecord();
        e->show();
        return e;
    }
    static QLineEdit *edit(UserEdit &e, const char *name) { return e.findChild<QLineEdit *>(name); }
    // selectAll makes the typed text replace the old text. An empty string would type nothing, so
    // Delete is sent to clear the selection instead.
    static void type(UserEdit &e, const char *name, const QString &text)
    {
        QLineEdit *box = edit(e, name);
        box->selectAll();
        if (text.isEmpty())
            QTest::keyClick(box, Qt::Key_Delete);
        else
            QTest::keyClicks(box, text);
    }
    static QComboBox *status(UserEdit &e) { return e.findChild<QComboBox *>("Combo1"); }
    static QPushButton *ok(UserEdit &e) { return e.findChild<QPushButton *>("OKButton"); }
    // Puts the column name and key straight into the SQL text, which is why only the tests' own
    // column names are passed in.
    QVariant field(int key, const QString &name)
    {
        return m_db->scalar(QStringLiteral("select %1 from users where PKey=%2").arg(name).arg(key));
    }

private slots:
    void init()
    {
        m_db = std::make_unique<ListTestDatabase>();
        m_prompter = std::make_shared<ScriptedPrompter>();
        Prompter::install(m_prompter);
        // users is emptied before the fixed rows are inserted, so keys 1 and 2 and the user count
        // of 2 are known.
        m_db->exec("delete from users");
        // Person 7 has a Fullname, and user 1 must show "Dr Ann Cole". Person 8 has none, and
        // picking him must show "Bob Dee".
        m_db->exec("insert into Person (PKey, FirstName, MiddleName, LastName, Fullname) values (7, 'Ann', 'B', 'Cole', 'Dr Ann Cole')");
        m_db->exec("insert into Person (PKey, FirstName, LastName) values (8, 'Bob', 'Dee')");
        m_db->exec("insert into users (PKey, UserName, UPassword, PersonKey, Status, CompanyShow) "
                   "values (1, 'boss', 'x', 7, 0, 1)");
        m_db->exec("insert into users (PKey, UserName, UPassword, PersonKey, Status, CompanyShow, AccountNew) "
                   "values (2, 'clerk', '" + PasswordHash::hash("old") + "', 8, 1, 1, 0)");
        m_pickedPerson = 8;
        // personPicker() is written through as a reference. Clicking cmdPerson then returns
        // m_pickedPerson at once, without any dialog.
        personPicker() = [this](qint64, QWidget *) { return m_pickedPerson; };
    }
    void cleanup()
    {
        personPicker() = nullptr;
        // Restores a console prompter, not a null one, for whatever runs after the test.
        Prompter::install(std::make_shared<ConsolePrompter>());
        // The database goes last, after the test's editors have been destroyed.
        m_db.reset();
    }

    // A new user is an ordinary user with no rights until an administrator
    // is chosen on purpose; saved untouched, the row holds just that.
    void newUserStartsAsUserWithoutRights()
    {
        auto e = open(0);
        QCOMPARE(e->windowTitle(), QStringLiteral("New - User"));
        QCOMPARE(status(*e)->currentText(), QStringLiteral("User"));
        auto *frame = e->findChild<QGroupBox *>("FrameAccess");
        QVERIFY(frame->isVisible());
        const auto boxes = frame->findChildren<QCheckBox *>();
        // 23 rights boxes, all unchecked for a new user.
        QCOMPARE(boxes.size(), 23);
        for (QCheckBox *b : boxes)
            QVERIFY(!b->isChecked());
        // OK starts disabled and only enables after an edit.
        QVERIFY(!ok(*e)->isEnabled());

        type(*e, "txtUserName", "plain");
        type(*e, "txtPassword", "secret");
        e->findChild<QToolButton *>("cmdPerson")->click();
        ok(*e)->click();
        QVERIFY2(m_prompter->shown.isEmpty(), qPrintable(m_prompter->texts().join('|')));
        QVERIFY(e->editResult().saved);
        const int key = int(e->recordKey());
        QCOMPARE(field(key, "Status").toInt(), 1);
        // Every rights column must be stored as 0 when nothing was ticked.
        for (const QString &right : UserRecord::rightsFields())
            QCOMPARE(field(key, right).toInt(), 0);

        // An administrator is chosen on purpose: the rights frame goes.
        auto admin = open(0);
        status(*admin)->setFocus();
        // Key Up moves the combo from "User" to the entry above it, "Admin", which hides the
        // rights frame.
        QTest::keyClick(status(*admin), Qt::Key_Up);
        QCOMPARE(status(*admin)->currentText(), QStringLiteral("Admin"));
        QVERIFY(!admin->findChild<QGroupBox *>("FrameAccess")->isVisible());
        QVERIFY(ok(*admin)->isEnabled());
    }

    void existingUserShowsNoPassword()
    {
        auto e = open(1);
        QCOMPARE(e->windowTitle(), QStringLiteral("boss - User"));
        QCOMPARE(edit(*e, "txtPerson")->text(), QStringLiteral("Dr Ann Cole"));
        // The stored hash is never put back into the box; an empty box means the password stays as
        // it is.
        QVERIFY(edit(*e, "txtPassword")->text().isEmpty());
        QCOMPARE(edit(*e, "txtPassword")->echoMode(), QLineEdit::Password);
    }

    void validationsInOrder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("person");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus"); // the box the user is sent back to
        // With a person picked, only the earlier checks can refuse: each row
        // proves its check comes before the ones it skips.
        QTest::newRow("blank name, nothing else") << "   " << "" << false << "You should enter User Name" << "txtUserName";
        QTest::newRow("blank name, person picked") << "   " << "pw" << true << "You should enter User Name"
                                                   << "txtUserName";
        QTest::newRow("name in use other case") << "CLERK" << "pw" << true << "This User Name in use.Change it"
                                                << "txtUserName";
        QTest::newRow("name in use before password") << "CLERK" << "" << false << "This User Name in use.Change it"
                                                     << "txtUserName";
        QTest::newRow("no password, person picked") << "new" << " " << true << "You should enter password"
                                                    << "txtPassword";
        QTest::newRow("no password before person") << "new" << "" << false << "You should enter password"
                                                   << "txtPassword";
        QTest::newRow("no person") << "new" << "pw" << false << "You should select person name" << "txtPerson";
    }
    void validationsInOrder()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, person);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        auto e = open(0);
        type(*e, "txtUserName", name);
        type(*e, "txtPassword", password);
        if (person) {
            e->findChild<QToolButton *>("cmdPerson")->click();
            QCOMPARE(edit(*e, "txtPerson")->text(), QStringLiteral("Bob Dee"));
        }
        ok(*e)->click();
        // Exactly one message: the first check that fails stops the save.
        QCOMPARE(m_prompter->texts(), QStringList{message});
        QVERIFY(e->focusWidget());
        QCOMPARE(e->focusWidget()->objectName(), focus);
        QVERIFY(e->isVisible());
        QVERIFY(!e->editResult().saved);
        // Still two users, so a refused save writes nothing.
        QCOMPARE(m_db->scalar("select count(*) from users").toInt(), 2);
    }

    void newUserIsSavedWithHashAndRights()
    {
        auto e = open(0);
        // Saved exactly as typed, with spaces (" Zed "), although a name of only spaces is
        // refused.
        type(*e, "txtUserName", " Zed ");
        type(*e, "txtPassword", "secret");
        e->findChild<QToolButton *>("cmdPerson")->click();
        QCOMPARE(edit(*e, "txtPerson")->text(), QStringLiteral("Bob Dee"));
        // Index 1 is "User", so the rights boxes are written: AccountNew ticked gives 1, and
        // CompanyShow left unticked gives 0.
        status(*e)->setCurrentIndex(1);
        e->findChild<QCheckBox *>("chkAccountNew")->setChecked(true);
        ok(*e)->click();
        QVERIFY2(m_prompter->shown.isEmpty(), qPrintable(m_prompter->texts().join('|')));
        QVERIFY(e->editResult().saved);
        QVERIFY(!e->isVisible());
        const int key = int(e->recordKey());
        // Keys 1 and 2 exist, so a newly saved user gets a greater key.
        QVERIFY(key > 2);
        QCOMPARE(field(key, "UserName").toString(), QStringLiteral(" Zed "));
        // The column holds a hash that PasswordHash::verify accepts for "secret", not the plain
        // text.
        QVERIFY(PasswordHash::verify("secret", field(key, "UPassword").toString()));
        QCOMPARE(field(key, "Status").toInt(), 1);
        QCOMPARE(field(key, "AccountNew").toInt(), 1);
        QCOMPARE(field(key, "CompanyShow").toInt(), 0);
        QCOMPARE(field(key, "UserRecord").toInt(), 1);
    }

    void passwordKeptOrReplaced()
    {
        // Editing only the name leaves the password box empty, so the stored hash must stay byte
        // for byte the same.
        const QString before = field(2, "UPassword").toString();
        {
            auto e = open(2);
            type(*e, "txtUserName", "clerk2");
            ok(*e)->click();
            QVERIFY(e->editResult().saved);
        }
        QCOMPARE(field(2, "UPassword").toString(), before);
        {
            auto e = open(2);
            type(*e, "txtPassword", "new one");
            ok(*e)->click();
            QVERIFY(e->editResult().saved);
        }
        QVERIFY(PasswordHash::verify("new one", field(2, "UPassword").toString()));
    }

    // Another workstation changed the user meanwhile: plain words, the edits
    // stay on screen (No), or the record comes back as stored (Yes).
    void conflictKeepsEditsOrReloads()
    {
        auto e = open(2);
        type(*e, "txtUserName", "clerk2");
        // Changes the row behind the open editor, so its save meets a record that differs from the
        // one it loaded.
        m_db->exec("update users set UserName='changed' where PKey=2");
        ok(*e)->click();
        QVERIFY(!e->editResult().saved);
        QVERIFY2(m_prompter->lastText().startsWith(QLatin1String("Another user changed this record")),
                 qPrintable(m_prompter->lastText()));
        QCOMPARE(edit(*e, "txtUserName")->text(), QStringLiteral("clerk2"));
        QCOMPARE(field(2, "UserName").toString(), QStringLiteral("changed"));

        // Yes on the next conflict reloads the stored record, replacing the typed name with
        // "changed"; after that a fresh edit saves normally.
        m_prompter->answers.enqueue(Prompter::Answer::Yes);
        ok(*e)->click();
        QCOMPARE(edit(*e, "txtUserName")->text(), QStringLiteral("changed"));
        type(*e, "txtUserName", "clerk3");
        ok(*e)->click();
        QVERIFY(e->editResult().saved);
        QCOMPARE(field(2, "UserName").toString(), QStringLiteral("clerk3"));
    }

    void adminSaveLeavesRightsAlone()
    {
        m_db->exec("insert into users (PKey, UserName, UPassword, PersonKey, Status) values (3, 'other', 'x', 8, 0)");
        {
            auto e = open(2);
            status(*e)->setCurrentIndex(0);
            // As an administrator the unticked CompanyShow is not written, and the stored 1
            // remains.
            e->findChild<QCheckBox *>("chkCompanyShow")->setChecked(false);
            ok(*e)->click();
            QVERIFY(e->editResult().saved);
        }
        QCOMPARE(field(2, "Status").toInt(), 0);
        QCOMPARE(field(2, "CompanyShow").toInt(), 1);
        {
            // Back to "User": every right is written from the boxes.
            auto e = open(2);
            status(*e)->setCurrentIndex(1);
            e->findChild<QCheckBox *>("chkCompanyShow")->setChecked(false);
            ok(*e)->click();
        }
        QCOMPARE(field(2, "Status").toInt(), 1);
        QCOMPARE(field(2, "CompanyShow").toInt(), 0);
        // Back as a user, the boxes are written: CompanyShow unticked gives 0, and AccountNew,
        // never ticked, gives 0.
        QCOMPARE(field(2, "AccountNew").toInt(), 0);
    }

    void lastAdministratorStays()
    {
        // boss is the only user with Status 0, so demoting him must be refused and Status must
        // stay 0.
        auto e = open(1);
        status(*e)->setCurrentIndex(1);
        ok(*e)->click();
        QCOMPARE(m_prompter->texts(), QStringList{"The last administrator cannot be made a user"});
        QCOMPARE(field(1, "Status").toInt(), 0);
    }

    void onlyForAdministrators()
    {
        // The logged-in test user becomes a plain user: the editor must show one message, disable
        // itself, refuse save() and close.
        m_db->m_user.status = 1;
        auto e = open(2);
        QCOMPARE(m_prompter->texts(), QStringList{"Only an administrator can edit users"});
        QVERIFY(!e->isEnabled());
        QVERIFY(!e->save());
        // QTRY_VERIFY waits because the window is expected to close later, not within open().
        QTRY_VERIFY(!e->isVisible());
    }

    void refusedSaveOnClosingKeepsTheWindow()
    {
        auto e = open(2);
        type(*e, "txtUserName", "boss");
        // Yes answers "Save or don't save?". The save then fails on the name already in use, so
        // the window stays open with the typed text.
        m_prompter->answers.enqueue(Prompter::Answer::Yes);
        e->findChild<QPushButton *>("CancelButton")->click();
        QCOMPARE(m_prompter->texts(), (QStringList{"Save or don't save?", "This User Name in use.Change it"}));
        QVERIFY(e->isVisible());
        QCOMPARE(edit(*e, "txtUserName")->text(), QStringLiteral("boss"));
        // Corrected, the close saves.
        type(*e, "txtUserName", "clerk3");
        m_prompter->answers.enqueue(Prompter::Answer::Yes);
        e->close();
        QVERIFY(!e->isVisible());
        QVERIFY(e->editResult().saved);
        QCOMPARE(field(2, "UserName").toString(), QStringLiteral("clerk3"));
        // Answered No: closed, nothing saved.
        auto f = open(2);
        type(*f, "txtUserName", "zzz");
        // Nothing is queued, so the save question is answered No: the window closes and the row
        // keeps "clerk3".
        f->findChild<QPushButton *>("CancelButton")->click();
        QVERIFY(!f->isVisible());
        QVERIFY(!f->editResult().saved);
        QCOMPARE(field(2, "UserName").toString(), QStringLiteral("clerk3"));
    }

    void savedUserShowsInTheUsersList()
    {
        // Written before the list window opens, so the list is built with this setting in place.
        writeSetting("UserList", "UserGroup", "gr");
        ListWindow list;
        list.setObjectName("PersonListF");
        list.setKind(RecordKind::User);
        list.show();
        auto e = std::make_unique<UserEdit>();
        EditRequest request;
        // The new user's request carries the node selected in the list.
        request.lastNode = list.selectedNodeKey();
        e->setRequest(request);
        e->loadRecord();
        e->show();
        type(*e, "txtUserName", "fresh");
        type(*e, "txtPassword", "pw");
        e->findChild<QToolButton *>("cmdPerson")->click();
        ok(*e)->click();
        QVERIFY(e->editResult().saved);
        // After the save, the list's current key must be the new user's key.
        QCOMPARE(list.currentKey(), e->recordKey());
    }
};

// QTEST_MAIN supplies the QApplication that the editor and list windows need.
QTEST_MAIN(tst_UserEdit)
#include "tst_UserEdit.moc"
