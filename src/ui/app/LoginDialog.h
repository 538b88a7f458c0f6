#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tess {

// The login window. Fills in the saved name and password (unless
// pbEmptyPsw), checks the login on "&OK" and remembers or forgets the name
// and password as "Save" says. LoginSucceeded tells the caller the result.
class LoginDialog : public QDialog
{
    Q_OBJECT
public:
    explicit LoginDialog(QWidget *parent = nullptr);

    // Set before showing: open with an empty password and leave the saved
    // name and password alone.
    void setEmptyPsw(bool on) { m_emptyPsw = on; }
    bool pbEmptyPsw() const { return m_emptyPsw; }
    bool LoginSucceeded() const { return m_succeeded; }
    // Why the login is asked for when the program asks on its own (a lost
    // web session); shown above the boxes, hidden when empty.
    void setReason(const QString &reason);

    // Asks for an account's first password; empty when cancelled. Tests and
    // callers may replace it; the default shows NewPasswordDialog.
    std::function<QString(const QString &userName)> askNewPassword;
    // The database server asked for its own password (not the user's):
    // asks for it; true when the connection has it now and the login may
    // be tried again. Unset: the server's error is shown.
    std::function<bool()> askServerPassword;

    // Fills the boxes from the saved login; called by showEvent the first time.
    void loadSaved();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void onOk();
    void onCancel();
    void rememberLogin();

    QLineEdit *m_userName;
    QLineEdit *m_password;
    QCheckBox *m_save;
    QLabel *m_keyringNote;
    QLabel *m_reason;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    bool m_emptyPsw = false;
    bool m_succeeded = false;
    bool m_loaded = false;
};

} // namespace tess
