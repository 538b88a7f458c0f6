/*
 * Runs the program's first start from beginning to end in a temporary program folder. It builds a
 * template SQLite database and copies it in as the program database. It then opens the main window
 * and answers the login and new-password dialogs through whenModal callbacks. Afterwards it checks
 * the session, the administrator's rights, the nine visible toolbar actions, the reminder timer,
 * the stored password hash and the single keyring entry. A second login after the window closes
 * must find the saved password already filled in.
 */
#include "FakeKeyring.h"
#include "ScriptedPrompter.h"

#include "core/app/AppState.h"
#include "core/app/settings/DefaultDatabase.h"
#include "ui/app/MainWindow.h"
#include "core/app/passwords/PasswordHash.h"
#include "core/app/settings/ProgramFolder.h"
#include "core/app/Session.h"
#include "ui/app/StartUp.h"
#include "core/data/DataGateway.h"
#include "core/schema/Schema.h"

#include "../../ui/app/ModalHelper.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolBar>
#include <QtTest>

using namespace tess;

// A first start on a fresh machine: the template becomes the database, the
// administrator sets a first password, logs in and sees every button.
class tst_StartUp : public QObject
{
    Q_OBJECT
private slots:
    void firstStart();
};

void tst_StartUp::firstStart()
{
    // QTemporaryDir deletes its folder when the test returns, so the program folder and both
    // database files exist only for this test.
    QTemporaryDir home;
    ProgramFolder::setPath(home.path());
    auto prompter = std::make_shared<ScriptedPrompter>();
    Prompter::install(prompter);
    const QString templ = home.filePath(QStringLiteral("template.ddb"));
    QVERIFY(Schema::createSqliteFile(templ));

    QVERIFY(copyDefaultDatabase(templ));
    QVERIFY(QFile::exists(ProgramFolder::filePath(QStringLiteral("tessarine.mdb"))));
    QVERIFY(!copyDefaultDatabase(templ)); // never over an existing database

    auto keyring = std::make_shared<FakeKeyring>();
    AppState::instance().keyring = keyring;
    MainWindow window;
    StartUp::setUpState(&window);
    // Replaced by a lambda that does nothing, so any call to quitNow during the test has no
    // effect.
    window.quitNow = [] {};
    window.show();

    auto edit = [](QWidget *w, const char *name) { return w->findChild<QLineEdit *>(QLatin1String(name)); };
    bool sawLogin = false, sawNewPassword = false;
    // The handler has to be registered before startUp, because startUp opens the login dialog
    // modally and waits there until it is answered.
    whenModal([&](QWidget *login) {
        sawLogin = login->objectName() == QStringLiteral("frmLogin");
        QCOMPARE(edit(login, "txtUserName")->text(), QStringLiteral("admin"));
        QCOMPARE(edit(login, "txtPassword")->text(), QString());
        // With chkSave ticked, the login is expected to be kept in the keyring, which the single
        // entry checked below confirms.
        login->findChild<QCheckBox *>(QStringLiteral("chkSave"))->setChecked(true);
        // Registered before cmdOK is clicked, because that click with an empty password on a first
        // start is what leads to the new-password dialog.
        whenModal([&](QWidget *dialog) {
            sawNewPassword = dialog->objectName() == QStringLiteral("frmNewPassword");
            edit(dialog, "txtNewPassword")->setText(QStringLiteral("first pass"));
            edit(dialog, "txtConfirmPassword")->setText(QStringLiteral("first pass"));
            dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        });
        login->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    });
    window.startUp();

    QVERIFY(sawLogin);
    QVERIFY(sawNewPassword);
    // ScriptedPrompter collects whatever went through Prompter; if anything did, the failure
    // message lists those texts joined by '|'.
    QVERIFY2(prompter->shown.isEmpty(), qPrintable(prompter->texts().join(u'|')));
    QVERIFY(Session::isLoggedIn());
    QVERIFY(AppState::instance().user.isAdministrator());
    QCOMPARE(AppState::instance().rights, Rights::all());
    QStringList visible;
    for (QAction *a : window.findChild<QToolBar *>(QStringLiteral("Toolbar1"))->actions())
        if (a->isVisible())
            visible << a->text();
    // Nine toolbar actions are expected to be visible for an administrator who holds
    // Rights::all().
    QCOMPARE(visible.size(), 9);
    QVERIFY(window.reminderTimer()->isActive());

    // The password is stored as a hash, and the saved login is in the keyring.
    QSqlDatabase db = AppState::instance().gateway->database();
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("select UPassword from users where UserName = 'admin'")));
    QVERIFY(q.next());
    QVERIFY(PasswordHash::verify(QStringLiteral("first pass"), q.value(0).toString()));
    QCOMPARE(keyring->entries.size(), 1);
    QCOMPARE(keyring->entries.first(), QStringLiteral("first pass"));

    // The next start logs in with the saved password.
    QVERIFY(window.close());
    QVERIFY(!Session::isLoggedIn());
    // This time txtPassword must arrive already filled from the keyring entry saved at the first
    // login.
    whenModal([&](QWidget *login) {
        QCOMPARE(edit(login, "txtPassword")->text(), QStringLiteral("first pass"));
        login->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    });
    QVERIFY(window.showLogin(false));
    QVERIFY(Session::isLoggedIn());

    // Clears AppState and removes the installed prompter, so these shared singletons hold nothing
    // from this test.
    AppState::instance().reset();
    Prompter::install(nullptr);
}

// QTEST_MAIN creates a QApplication, which the MainWindow and its dialogs need.
QTEST_MAIN(tst_StartUp)
#include "tst_StartUp.moc"
