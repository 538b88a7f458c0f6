/*
 * Runs the login form. On first show it fills the boxes from SavedLogin. On OK it calls
 * Session::logon and handles the first-password and server-password cases, then saves the login
 * and accepts on success. The keyring comes from AppState or, when none is set, from a NoKeyring
 * that saves nothing. A note says so while Save is ticked. LoginSucceeded is set true only on the
 * path that reaches a logged-in session and accepts.
 */
#include "LoginDialog.h"

#include "FormFont.h"
#include "NewPasswordDialog.h"
#include "core/app/AppState.h"
#include "core/app/passwords/Keyring.h"
#include "core/app/Prompter.h"
#include "core/app/login/SavedLogin.h"
#include "core/app/Session.h"
#include "core/app/settings/PgServerSettings.h"
#include "core/app/settings/Settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tess {

namespace {
// With no keyring at all, passwords are simply never saved.
class NoKeyring : public Keyring
{
public:
    bool isAvailable() override { return false; }
    std::optional<QString> readPassword(const QString &) override { return std::nullopt; }
    bool writePassword(const QString &, const QString &) override { return false; }
    // Reports success because there is never anything to remove.
    bool removePassword(const QString &) override { return true; }
};

// Looked up on each call, so a keyring placed in AppState after the dialog is built is still used.
Keyring &keyring()
{
    static NoKeyring none;
    const auto &k = AppState::instance().keyring;
    return k ? *k : static_cast<Keyring &>(none);
}

const QString kNoKeyring = QStringLiteral("No keyring is available on this computer, so the password cannot be saved.");
} // namespace

LoginDialog::LoginDialog(QWidget *parent)
    : QDialog(parent), m_userName(new QLineEdit(this)), m_password(new QLineEdit(this)),
      m_save(new QCheckBox(QStringLiteral("Save"), this)), m_keyringNote(new QLabel(this)),
      m_reason(new QLabel(this)), m_ok(new QPushButton(QStringLiteral("&OK"), this)), m_cancel(new QPushButton(QStringLiteral("&Cancel"), this))
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Login"));
    setProperty("helpContext", 1001);
    m_userName->setObjectName(QStringLiteral("txtUserName"));
    m_password->setObjectName(QStringLiteral("txtPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_save->setObjectName(QStringLiteral("chkSave"));
    m_keyringNote->setObjectName(QStringLiteral("lblKeyring"));
    m_keyringNote->setWordWrap(true);
    m_keyringNote->hide();
    m_reason->setObjectName(QStringLiteral("lblReason"));
    m_reason->setWordWrap(true);
    m_reason->hide();
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_ok->setDefault(true);

    auto *nameLabel = new QLabel(QStringLiteral("&User Name:"), this);
    nameLabel->setObjectName(QStringLiteral("lblLabels0"));
    nameLabel->setBuddy(m_userName);
    auto *passwordLabel = new QLabel(QStringLiteral("&Password:"), this);
    passwordLabel->setObjectName(QStringLiteral("lblLabels1"));
    passwordLabel->setBuddy(m_password);

    auto *grid = new QGridLayout;
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(m_userName, 0, 1);
    grid->addWidget(passwordLabel, 1, 0);
    grid->addWidget(m_password, 1, 1);
    grid->addWidget(m_save, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_reason);
    layout->addLayout(grid);
    layout->addWidget(m_keyringNote);
    layout->addLayout(buttons);
    setMinimumWidth(320);

    connect(m_ok, &QPushButton::clicked, this, &LoginDialog::onOk);
    connect(m_cancel, &QPushButton::clicked, this, &LoginDialog::onCancel);
    // The note shows only while Save is ticked and no keyring is available.
    connect(m_save, &QCheckBox::toggled, this, [this](bool on) {
        m_keyringNote->setVisible(on && !keyring().isAvailable());
    });

    // Default first-password prompt; an empty result means the user cancelled.
    askNewPassword = [this](const QString &userName) {
        NewPasswordDialog dialog(userName, this);
        return dialog.exec() == QDialog::Accepted ? dialog.password() : QString();
    };
}

void LoginDialog::setReason(const QString &reason)
{
    m_reason->setText(reason);
    m_reason->setVisible(!reason.isEmpty());
}

void LoginDialog::loadSaved()
{
    // Set first, so showEvent never loads again, even after a direct call to loadSaved.
    m_loaded = true;
    SavedLogin saved(programSettings(), keyring());
    // With pbEmptyPsw, the saved password is not loaded and Save is not ticked from it. The saved
    // name is still filled in below.
    if (!m_emptyPsw) {
        const SavedLogin::Saved s = saved.load();
        m_password->setText(s.password);
        // A saved password made only of spaces does not tick Save.
        if (!s.password.trimmed().isEmpty())
            m_save->setChecked(true);
    }
    m_userName->setText(saved.loadUserName());
    if (!keyring().isAvailable())
        m_keyringNote->setText(kNoKeyring);
    m_keyringNote->setVisible(m_save->isChecked() && !keyring().isAvailable());
    // Fonts are applied after the boxes are filled, just before the window is first shown.
    applyFormFont(this);
    // Focus goes to the name box when it is empty, otherwise to the password box. The text is
    // selected, so typing replaces it.
    QWidget *first = m_userName->text().isEmpty() ? m_userName : m_password;
    first->setFocus();
    if (auto *edit = qobject_cast<QLineEdit *>(first))
        edit->selectAll();
}

void LoginDialog::showEvent(QShowEvent *event)
{
    if (!m_loaded)
        loadSaved();
    QDialog::showEvent(event);
}

void LoginDialog::onOk()
{
    const QString name = m_userName->text();
    const QString password = m_password->text();
    // Wait cursor during the logon. done() also clears any override cursor still set when the
    // dialog closes.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    LogonResult result = Session::logon(name, password);
    QApplication::restoreOverrideCursor();

    // For a new account, the first password is asked for and set. The logon then continues as
    // logged in, with the new password in the box so rememberLogin saves it.
    if (result.outcome == LogonResult::Outcome::NeedsNewPassword) {
        const QString fresh = askNewPassword ? askNewPassword(result.user.name) : QString();
        if (fresh.isEmpty())
            return; // still not logged in; the window stays open
        if (DataStatus st = Session::completeFirstPassword(result.user, fresh); !st) {
            Prompter::instance().error(st.description, QStringLiteral("Login"));
            return;
        }
        m_password->setText(fresh);
        result.outcome = LogonResult::Outcome::LoggedIn;
    }
    if (result.outcome == LogonResult::Outcome::Failed) {
        // When the server wants its own password and askServerPassword supplies it, the same login
        // is retried by calling onOk again. If the user declines, the dialog stays open and no
        // error is shown.
        if (askServerPassword && PgServerSettings::wantsPassword(result.error.description)) {
            if (askServerPassword())
                onOk(); // the same name and password, on a connection that has its own now
            return;
        }
        Prompter::instance().error(result.error.description, QStringLiteral("Login"));
        return;
    }
    // A logon that neither failed nor needed a new password but left no session counts as a wrong
    // password.
    if (!Session::isLoggedIn()) {
        Prompter::instance().message(QStringLiteral("Invalid Password, try again!"), QStringLiteral("Login"),
                                     Prompter::Buttons::Ok, Prompter::Icon::Warning);
        m_password->setFocus();
        m_password->selectAll();
        return;
    }
    m_succeeded = true;
    // Logins made with pbEmptyPsw are never remembered, so the saved name and password stay as
    // they were.
    if (!m_emptyPsw)
        rememberLogin();
    accept();
}

void LoginDialog::rememberLogin()
{
    // Without a keyring the note in the window has already said that the
    // password stays unsaved; the name is kept all the same.
    SavedLogin saved(programSettings(), keyring());
    // The Save box is passed along, and SavedLogin decides from it what to keep.
    saved.remember(m_userName->text(), m_password->text(), m_save->isChecked());
}

void LoginDialog::onCancel()
{
    // Cancel leaves LoginSucceeded false.
    m_succeeded = false;
    reject();
}

void LoginDialog::done(int result)
{
    // Pops the whole override-cursor stack, not just one level, so no wait cursor outlives the
    // dialog.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    QDialog::done(result);
}

} // namespace tess
