/*
 * A modal dialog that asks for a first password twice and hands back the first entry only after
 * both entries agree and are not empty. The OK button runs tryAccept, which checks the two line
 * edits and then either warns and keeps the dialog open or accepts it. password() reads the
 * dialog's result, so it yields text only after an accepted exec().
 */
#include "NewPasswordDialog.h"

#include "FormFont.h"
#include "core/app/Prompter.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tess {

NewPasswordDialog::NewPasswordDialog(const QString &userName, QWidget *parent)
    : QDialog(parent), m_first(new QLineEdit(this)), m_second(new QLineEdit(this))
{
    setObjectName(QStringLiteral("frmNewPassword"));
    setWindowTitle(QStringLiteral("New Password"));
    m_first->setObjectName(QStringLiteral("txtNewPassword"));
    m_second->setObjectName(QStringLiteral("txtConfirmPassword"));
    m_first->setEchoMode(QLineEdit::Password);
    m_second->setEchoMode(QLineEdit::Password);

    // The user name is HTML-escaped because a QLabel may treat its text as rich text, and a name
    // holding markup would otherwise be drawn as formatting.
    auto *intro = new QLabel(
        QStringLiteral("The user \"%1\" has no password yet. Choose one before you go on.").arg(userName.toHtmlEscaped()),
        this);
    intro->setObjectName(QStringLiteral("lblIntro"));
    intro->setWordWrap(true);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&New password:"), m_first);
    form->addRow(QStringLiteral("&Repeat it:"), m_second);
    auto *buttons = new QDialogButtonBox(this);
    auto *ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    auto *cancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    ok->setObjectName(QStringLiteral("cmdOK"));
    // As the default button, OK also answers Enter in either field, so Enter goes through the same
    // checks as a click.
    ok->setDefault(true);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // OK goes to tryAccept rather than to accept, so the checks run before the dialog can close
    // with Accepted.
    connect(ok, &QPushButton::clicked, this, &NewPasswordDialog::tryAccept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    applyFormFont(this);
}

// A rejected or never-shown dialog gives an empty string, so a cancel cannot be taken for a chosen
// password.
QString NewPasswordDialog::password() const { return result() == Accepted ? m_first->text() : QString(); }

void NewPasswordDialog::tryAccept()
{
    // Emptiness is checked first because two empty fields would pass the equality test below.
    if (m_first->text().isEmpty()) {
        Prompter::instance().warn(QStringLiteral("The password must not be empty."), QStringLiteral("New Password"));
        m_first->setFocus();
        return;
    }
    if (m_first->text() != m_second->text()) {
        Prompter::instance().warn(QStringLiteral("The two passwords differ. Type them again."),
                                  QStringLiteral("New Password"));
        // On a mismatch the repeat is cleared and the first entry selected, so typing replaces
        // both.
        m_second->clear();
        m_first->selectAll();
        m_first->setFocus();
        return;
    }
    accept();
}

} // namespace tess
