/*
 * Drives the login window by finding its controls by object name, typing into them and clicking
 * its buttons. Each test then checks what the scripted prompter recorded, LoginSucceeded(),
 * whether the window is still shown, the Session state, the USN and PWD settings, and the keyring
 * entry under SavedLogin's account. init() gives each test function a fresh LoginFixture with two
 * users in memory, open() builds the dialog, and cleanup() destroys the dialog before the fixture.
 * Windows the login opens with exec() are answered through whenModal(), registered before the
 * click that opens them.
 */
#include "LoginFixture.h"
#include "ModalHelper.h"

#include "core/app/passwords/Encryption.h"
#include "core/app/login/SavedLogin.h"
#include "core/app/Session.h"
#include "ui/app/LoginDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace tess;

class tst_LoginDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void captions();
    void wrongPasswordKeepsTheWindowOpen();
    void serverPasswordIsAskedForThenTheLoginGoesOn_data();
    void serverPasswordIsAskedForThenTheLoginGoesOn();
    void logins_data();
    void logins();
    void savedPasswordFillsTheWindow();
    void emptyPswLeavesTheSavedLoginAlone();
    void noKeyringSaysSo();
    void legacyPasswordIsMoved();
    void firstPasswordIsAskedTwice();
    void cancel();

private:
    LoginDialog *open(bool emptyPsw = false);
    // findChild returns null when no child has that name, and the tests dereference the result
    // directly, so every name used must exist in the window.
    static QLineEdit *edit(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(QLatin1String(name)); }
    static QPushButton *button(QWidget *w, const char *name) { return w->findChild<QPushButton *>(QLatin1String(name)); }
    std::unique_ptr<LoginFixture> m_fx;
    // Declared after m_fx, but cleanup() resets it first, so the dialog is gone before the fixture
    // uninstalls the prompter and resets the app state.
    std::unique_ptr<LoginDialog> m_login;
};

void tst_LoginDialog::init()
{
    m_fx = std::make_unique<LoginFixture>();
    // The name is stored as "ADMIN" with a hash of "Sesame". The logins rows type "admin" and
    // "Admin", so names are matched without regard to case.
    m_fx->users->add(1, QStringLiteral("ADMIN"), LoginFixture::hash(QStringLiteral("Sesame")), 0);
    // Key 2 has apostrophes in both name and password; the apostrophes row and the saved-login
    // tests use it.
    m_fx->users->add(2, QStringLiteral("O'Brien"), LoginFixture::hash(QStringLiteral("it's")), 1);
}

void tst_LoginDialog::cleanup()
{
    m_login.reset();
    m_fx.reset();
}

LoginDialog *tst_LoginDialog::open(bool emptyPsw)
{
    m_login = std::make_unique<LoginDialog>();
    // Set before show(), so the window already knows whether to leave the password box empty when
    // it first appears.
    m_login->setEmptyPsw(emptyPsw);
    m_login->show();
    return m_login.get();
}

void tst_LoginDialog::captions()
{
    LoginDialog *w = open();
    QCOMPARE(w->windowTitle(), QStringLiteral("Login"));
    QCOMPARE(button(w, "cmdOK")->text(), QStringLiteral("&OK"));
    QVERIFY(button(w, "cmdOK")->isDefault());
    QCOMPARE(button(w, "cmdCancel")->text(), QStringLiteral("&Cancel"));
    QCOMPARE(w->findChild<QCheckBox *>(QStringLiteral("chkSave"))->text(), QStringLiteral("Save"));
    QCOMPARE(edit(w, "txtPassword")->echoMode(), QLineEdit::Password);
    QStringList labels;
    for (QLabel *l : w->findChildren<QLabel *>())
        labels << l->text();
    QVERIFY(labels.contains(QStringLiteral("&User Name:")));
    QVERIFY(labels.contains(QStringLiteral("&Password:")));
    QCOMPARE(edit(w, "txtUserName")->text(), QStringLiteral("admin")); // default name
    // Asked by the program itself, the window says why.
    auto *reason = w->findChild<QLabel *>(QStringLiteral("lblReason"));
    QVERIFY(reason->isHidden());
    w->setReason(QStringLiteral("Not logged in to the web database."));
    QVERIFY(reason->isVisible());
    QCOMPARE(reason->text(), QStringLiteral("Not logged in to the web database."));
}

void tst_LoginDialog::wrongPasswordKeepsTheWindowOpen()
{
    LoginDialog *w = open();
    // With the default name "admin", a wrong password must cost exactly one message, keep the
    // window open with the typed text selected, and write no setting.
    edit(w, "txtPassword")->setText(QStringLiteral("wrong"));
    button(w, "cmdOK")->click();
    QCOMPARE(m_fx->prompter->shown.size(), 1);
    QCOMPARE(m_fx->prompter->shown[0].text, QStringLiteral("Invalid Password, try again!"));
    QCOMPARE(m_fx->prompter->shown[0].title, QStringLiteral("Login"));
    QVERIFY(w->isVisible());
    QVERIFY(!w->LoginSucceeded());
    QVERIFY(!Session::isLoggedIn());
    QCOMPARE(edit(w, "txtPassword")->selectedText(), QStringLiteral("wrong"));
    QCOMPARE(m_fx->setting(QStringLiteral("USN")), QStringLiteral("<missing>")); // nothing written
}

void tst_LoginDialog::serverPasswordIsAskedForThenTheLoginGoesOn_data()
{
    QTest::addColumn<QString>("serverSays");
    QTest::addColumn<bool>("typed"); // the server's password typed, or the dialog cancelled
    const QString none = QStringLiteral("The database server does not answer: connection to server at \"127.0.0.1\", "
                                        "port 5432 failed: fe_sendauth: no password supplied");
    const QString wrong = QStringLiteral("The database server does not answer: connection to server at \"127.0.0.1\", "
                                         "port 5432 failed: FATAL:  password authentication failed for user \"tessarine\"");
    QTest::newRow("none given, typed") << none << true;
    QTest::newRow("a wrong one, typed") << wrong << true;
    QTest::newRow("none given, cancelled") << none << false;
}

// The server wants its own password (a start with "--pg" and none): the
// login asks for it in the server's dialog and goes on with what the user
// typed in the Login window, never showing the server's words.
void tst_LoginDialog::serverPasswordIsAskedForThenTheLoginGoesOn()
{
    QFETCH(QString, serverSays);
    QFETCH(bool, typed);
    // Every logon fails with ServerGone until the hook below clears failWith. The hook clears it
    // only when typed is true, so the single retry succeeds, while the cancelled row keeps
    // failing.
    m_fx->users->failWith = DataStatus::failure(DataErrorCode::ServerGone, serverSays);
    LoginDialog *w = open();
    int asked = 0;
    // Takes the place of the server's password dialog. It must be asked exactly once, whichever of
    // the two server texts came back.
    w->askServerPassword = [&] {
        ++asked;
        if (typed)
            m_fx->users->failWith.reset();
        return typed;
    };
    edit(w, "txtUserName")->setText(QStringLiteral("admin"));
    edit(w, "txtPassword")->setText(QStringLiteral("Sesame"));
    button(w, "cmdOK")->click();
    QCOMPARE(asked, 1);
    // If any message slipped through, the last recorded text is printed.
    QVERIFY2(m_fx->prompter->shown.isEmpty(), qPrintable(m_fx->prompter->lastText()));
    QCOMPARE(w->LoginSucceeded(), typed);
    QCOMPARE(w->isVisible(), !typed);
}

void tst_LoginDialog::logins_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("save");
    QTest::addColumn<int>("key");
    // In row one, the stored "ADMIN" accepts "admin", and USN is saved as typed ("admin"), not as
    // stored. In row two nothing is saved, so USN is written empty and the keyring gets no entry
    // for the account.
    QTest::newRow("name in other case, saved") << "admin" << "Sesame" << true << 1;
    QTest::newRow("not saved") << "Admin" << "Sesame" << false << 1;
    QTest::newRow("apostrophes") << "o'brien" << "it's" << true << 2;
}

void tst_LoginDialog::logins()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(bool, save);
    QFETCH(int, key);
    // An unrelated entry is already present; the checks below look only at the entry under
    // saved.account().
    m_fx->keyring->entries.insert(QStringLiteral("stale"), QStringLiteral("x"));
    LoginDialog *w = open();
    edit(w, "txtUserName")->setText(name);
    edit(w, "txtPassword")->setText(password);
    w->findChild<QCheckBox *>(QStringLiteral("chkSave"))->setChecked(save);
    button(w, "cmdOK")->click();
    QVERIFY(m_fx->prompter->shown.isEmpty());
    QVERIFY(w->LoginSucceeded());
    QVERIFY(!w->isVisible());
    QCOMPARE(AppState::instance().user.userKey, key);
    // USN is written even when the login is not saved: an unsaved login gives an empty value, not
    // the fixture's "<missing>".
    QCOMPARE(m_fx->setting(QStringLiteral("USN")), save ? name : QString());
    // The password never goes to the settings, saved or not; it goes only to the keyring.
    QCOMPARE(m_fx->setting(QStringLiteral("PWD")), QString());
    SavedLogin saved(programSettings(), *m_fx->keyring);
    QCOMPARE(m_fx->keyring->entries.value(saved.account()), save ? password : QString());
    // An unsaved login leaves no entry at all, not an empty one.
    QCOMPARE(m_fx->keyring->entries.contains(saved.account()), save);
}

void tst_LoginDialog::savedPasswordFillsTheWindow()
{
    // remember() with save set stores the name in the settings and the password in the keyring,
    // and the new window reads both back.
    SavedLogin(programSettings(), *m_fx->keyring).remember(QStringLiteral("O'Brien"), QStringLiteral("it's"), true);
    LoginDialog *w = open();
    QCOMPARE(edit(w, "txtUserName")->text(), QStringLiteral("O'Brien"));
    QCOMPARE(edit(w, "txtPassword")->text(), QStringLiteral("it's"));
    QVERIFY(w->findChild<QCheckBox *>(QStringLiteral("chkSave"))->isChecked());
    button(w, "cmdOK")->click();
    QVERIFY(w->LoginSucceeded());
}

void tst_LoginDialog::emptyPswLeavesTheSavedLoginAlone()
{
    SavedLogin saved(programSettings(), *m_fx->keyring);
    saved.remember(QStringLiteral("O'Brien"), QStringLiteral("it's"), true);
    // With the empty-password flag, the saved name is filled in but the saved password is not.
    // Logging in as someone else then changes neither the saved name nor the keyring entry.
    LoginDialog *w = open(true);
    QCOMPARE(edit(w, "txtPassword")->text(), QString());
    QCOMPARE(edit(w, "txtUserName")->text(), QStringLiteral("O'Brien"));
    edit(w, "txtUserName")->setText(QStringLiteral("admin"));
    edit(w, "txtPassword")->setText(QStringLiteral("Sesame"));
    button(w, "cmdOK")->click();
    QVERIFY(w->LoginSucceeded());
    QCOMPARE(m_fx->setting(QStringLiteral("USN")), QStringLiteral("O'Brien"));
    QCOMPARE(m_fx->keyring->entries.value(saved.account()), QStringLiteral("it's"));
}

void tst_LoginDialog::noKeyringSaysSo()
{
    // With no keyring, the note appears only once Save is ticked. The login still works and the
    // name is saved, but the password is stored nowhere.
    m_fx->keyring->available = false;
    LoginDialog *w = open();
    auto *note = w->findChild<QLabel *>(QStringLiteral("lblKeyring"));
    QVERIFY(!note->isVisible());
    w->findChild<QCheckBox *>(QStringLiteral("chkSave"))->setChecked(true);
    QVERIFY(note->isVisible());
    QVERIFY(note->text().contains(QStringLiteral("cannot be saved")));
    edit(w, "txtPassword")->setText(QStringLiteral("Sesame"));
    button(w, "cmdOK")->click();
    QVERIFY(w->LoginSucceeded());
    QCOMPARE(m_fx->setting(QStringLiteral("USN")), QStringLiteral("admin"));
    QCOMPARE(m_fx->setting(QStringLiteral("PWD")), QString());
}

void tst_LoginDialog::legacyPasswordIsMoved()
{
    // A password scrambled into the old PWD setting is handled when the window opens, before OK is
    // pressed. The box is filled, Save is ticked, the setting is emptied and the password moves to
    // the keyring.
    writeSetting(QStringLiteral("VavezavEain"), QStringLiteral("PWD"),
                 Encryption::scramble(QStringLiteral("Sesame"), Encryption::fixedKey()));
    LoginDialog *w = open();
    QCOMPARE(edit(w, "txtPassword")->text(), QStringLiteral("Sesame"));
    QVERIFY(w->findChild<QCheckBox *>(QStringLiteral("chkSave"))->isChecked());
    QCOMPARE(m_fx->setting(QStringLiteral("PWD")), QString());
    SavedLogin saved(programSettings(), *m_fx->keyring);
    QCOMPARE(m_fx->keyring->entries.value(saved.account()), QStringLiteral("Sesame"));
}

void tst_LoginDialog::firstPasswordIsAskedTwice()
{
    // An empty stored password marks an account that has no password yet.
    m_fx->users->add(3, QStringLiteral("root"), QString(), 0);
    LoginDialog *w = open();
    edit(w, "txtUserName")->setText(QStringLiteral("root"));
    // A newcomer types a password of their own: the account has none yet,
    // so the first-password window opens all the same.
    edit(w, "txtPassword")->setText(QStringLiteral("my choice"));

    // First try: the two boxes differ, then cancel: still not logged in.
    whenModal([this](QWidget *dialog) {
        // A failed QCOMPARE here returns from the callback, not from the test function, but the
        // failure is still recorded.
        QCOMPARE(dialog->objectName(), QStringLiteral("frmNewPassword"));
        edit(dialog, "txtNewPassword")->setText(QStringLiteral("abc"));
        edit(dialog, "txtConfirmPassword")->setText(QStringLiteral("abd"));
        // The two entries differ, so OK leaves the new-password window open and the prompter
        // records a text containing "differ". Cancel then closes it, and the login goes no
        // further.
        button(dialog, "cmdOK")->click();
        QVERIFY(dialog->isVisible());
        button(dialog, "cmdCancel")->click();
    });
    // The click blocks in the new-password window's exec(), and the callback registered above runs
    // inside that event loop.
    button(w, "cmdOK")->click();
    QVERIFY(m_fx->prompter->lastText().contains(QStringLiteral("differ")));
    QVERIFY(!Session::isLoggedIn());
    QVERIFY(w->isVisible());
    // Cancelling stored nothing for the account.
    QVERIFY(m_fx->users->users[3].storedPassword.isEmpty());

    // In the second round, in the same login window, matching entries are accepted. The login goes
    // on as key 3, and only a hash of the new password is stored, which PasswordHash::verify()
    // checks.
    whenModal([this](QWidget *dialog) {
        edit(dialog, "txtNewPassword")->setText(QStringLiteral("N3w pass"));
        edit(dialog, "txtConfirmPassword")->setText(QStringLiteral("N3w pass"));
        button(dialog, "cmdOK")->click();
    });
    button(w, "cmdOK")->click();
    QVERIFY(w->LoginSucceeded());
    QCOMPARE(AppState::instance().user.userKey, 3);
    QVERIFY(PasswordHash::verify(QStringLiteral("N3w pass"), m_fx->users->users[3].storedPassword));
}

void tst_LoginDialog::cancel()
{
    LoginDialog *w = open();
    edit(w, "txtPassword")->setText(QStringLiteral("Sesame"));
    // A typed password changes nothing: Cancel closes the window without any login.
    button(w, "cmdCancel")->click();
    QVERIFY(!w->LoginSucceeded());
    QVERIFY(!w->isVisible());
    QVERIFY(!Session::isLoggedIn());
}

QTEST_MAIN(tst_LoginDialog)
#include "tst_LoginDialog.moc"
