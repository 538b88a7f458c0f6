/*
 * Edits the outgoing-mail server settings held in a copy of MassMailSettings. The constructor
 * builds the widgets, then load() fills them from the stored server section and checks whether a
 * password is already kept in the application keyring. enableLogin() keeps the login fields in
 * step with the two check boxes. accept() checks the port before anything else, then writes the
 * server section, then stores a non-empty password, and records the outcome in pbOk.
 */
#include "SmtpOptionsDialog.h"

#include "core/app/AppState.h"
#include "ui/app/FormFont.h"
#include "core/app/Prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tess {

namespace {

// Shown when ServerSettings::parsePort rejects the port text; accept() then leaves the dialog open
// with the port text selected.
const QString kPortMessage = QStringLiteral("The port should be a whole number from 1 to 65535");
// Shown after OK when a typed password could not be stored by setPassword; the dialog still
// closes.
const QString kNotKept = QStringLiteral("No keyring is available, so the password is not kept: "
                                        "it will be asked for at each send.");

} // namespace

// Settings are taken by value and moved in, so reads and writes go through this dialog's own copy.
SmtpOptionsDialog::SmtpOptionsDialog(MassMailSettings settings, QWidget *parent)
    : QDialog(parent), m_settings(std::move(settings))
{
    setObjectName(QStringLiteral("SMTPoptions"));
    setWindowTitle(QStringLiteral("SMTP options"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // Order matters: load() sets widgets that buildUi() must already have created, and the form
    // font is applied once every widget exists.
    buildUi();
    load();
    applyFormFont(this);
}

void SmtpOptionsDialog::buildUi()
{
    // Each box gets the object name given, so widgets can be looked up by name with findChild.
    const auto box = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    m_smtp = box("txtSMTP");
    m_smtp->setPlaceholderText(QStringLiteral("(found from the addressee's domain)"));
    m_port = box("txtPort");
    m_tls = new QComboBox(this);
    m_tls->setObjectName(QStringLiteral("cmbTls"));
    // The item data, not the caption, is what accept() stores as tlsMode and what load() searches
    // for.
    m_tls->addItem(QStringLiteral("STARTTLS when offered (a login needs it)"), QStringLiteral("starttls"));
    m_tls->addItem(QStringLiteral("TLS from the start (port 465)"), QStringLiteral("implicit"));
    m_tls->addItem(QStringLiteral("None"), QStringLiteral("none"));
    m_caFile = box("txtCAFile");
    m_caFile->setPlaceholderText(QStringLiteral("(the system's certificate authorities)"));
    m_authentication = new QCheckBox(QStringLiteral("Use Authentication"), this);
    m_authentication->setObjectName(QStringLiteral("chkAuthentication"));
    m_userName = box("txtUserName");
    m_password = box("txtPassword");
    m_password->setEchoMode(QLineEdit::Password);
    m_popAuthentication = new QCheckBox(QStringLiteral("Use Pop3 Authentication"), this);
    m_popAuthentication->setObjectName(QStringLiteral("chkPOPAuth"));
    m_pop3 = box("txtPOP3");
    m_perMinute = new QSpinBox(this);
    m_perMinute->setObjectName(QStringLiteral("txtPerMinute"));
    // The value 0 is shown as "no limit" through the special value text; the spin box clamps
    // anything outside 0..10000.
    m_perMinute->setRange(0, 10000);
    m_perMinute->setSpecialValueText(QStringLiteral("no limit"));

    auto *form = new QFormLayout;
    // Pairs each field with a buddy label, so the caption's mnemonic moves focus to the field.
    const auto row = [&](const QString &caption, QWidget *field) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(field);
        form->addRow(label, field);
    };
    row(QStringLiteral("SMTP server"), m_smtp);
    row(QStringLiteral("Port"), m_port);
    row(QStringLiteral("Encryption"), m_tls);
    row(QStringLiteral("CA certificates file"), m_caFile);
    // Check boxes are added as full-width rows with no caption of their own.
    form->addRow(m_authentication);
    row(QStringLiteral("User Name"), m_userName);
    row(QStringLiteral("Password"), m_password);
    form->addRow(m_popAuthentication);
    row(QStringLiteral("POP3 Server"), m_pop3);
    row(QStringLiteral("Messages per minute"), m_perMinute);

    auto *buttons = new QDialogButtonBox(this);
    // OK is the default button, so Enter goes through accept() and its port check.
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    // The connections reach the overridden accept()/reject(), so the validation and pbOk run for
    // the buttons too.
    connect(buttons, &QDialogButtonBox::accepted, this, &SmtpOptionsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SmtpOptionsDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // Both check boxes drive the same update, because either one needs the user name and password.
    connect(m_authentication, &QCheckBox::toggled, this, &SmtpOptionsDialog::enableLogin);
    connect(m_popAuthentication, &QCheckBox::toggled, this, &SmtpOptionsDialog::enableLogin);
}

void SmtpOptionsDialog::load()
{
    const ServerSettings s = m_settings.server();
    m_smtp->setText(s.smtpHost);
    m_port->setText(s.port);
    // findData returns -1 for an unknown or empty mode, and max() turns that into item 0. For
    // example, a stored "ssl" gives -1, so STARTTLS is shown.
    m_tls->setCurrentIndex(std::max(0, m_tls->findData(s.tlsMode)));
    m_caFile->setText(s.caFile);
    m_authentication->setChecked(s.authentication);
    m_userName->setText(s.userName);
    m_popAuthentication->setChecked(s.popAuthentication);
    m_pop3->setText(s.pop3Host);
    m_perMinute->setValue(s.messagesPerMinute);
    // The stored password is never shown: an empty box keeps it.
    m_passwordStored = m_settings.password(AppState::instance().keyring.get()).has_value();
    m_password->setPlaceholderText(m_passwordStored ? QStringLiteral("(unchanged)") : QString());
    // Called explicitly because toggled fires only on a change; with both boxes left unchecked no
    // signal arrives, and the fields would stay enabled.
    enableLogin();
}

void SmtpOptionsDialog::enableLogin()
{
    // POP before SMTP logs in with the same user name and password.
    const bool login = m_authentication->isChecked() || m_popAuthentication->isChecked();
    // The POP3 host depends only on POP authentication, whereas the credentials follow either box.
    m_userName->setEnabled(login);
    m_password->setEnabled(login);
    m_pop3->setEnabled(m_popAuthentication->isChecked());
}

void SmtpOptionsDialog::accept()
{
    // The port is checked before anything is written, so an invalid port leaves both the settings
    // and the keyring untouched.
    if (!ServerSettings::parsePort(m_port->text())) {
        Prompter::instance().warn(kPortMessage);
        m_port->setFocus();
        m_port->selectAll();
        return;
    }
    // A fresh ServerSettings: only the fields assigned below are written, so the rest keep the
    // type's defaults.
    ServerSettings s;
    s.smtpHost = m_smtp->text().trimmed();
    // The port is stored as its trimmed text; parsePort was used above only to validate it.
    s.port = m_port->text().trimmed();
    s.tlsMode = m_tls->currentData().toString();
    s.caFile = m_caFile->text().trimmed();
    s.authentication = m_authentication->isChecked();
    s.userName = m_userName->text();
    s.popAuthentication = m_popAuthentication->isChecked();
    s.pop3Host = m_pop3->text().trimmed();
    s.messagesPerMinute = m_perMinute->value();
    // If the write fails the dialog stays open, the password is not stored and pbOk keeps its
    // value.
    if (!m_settings.writeServer(s)) {
        Prompter::instance().error(QStringLiteral("The settings file could not be written"));
        return;
    }
    const QString password = m_password->text();
    // An empty box leaves any stored password as it is. A failed store only informs the user and
    // does not block closing.
    if (!password.isEmpty() && !m_settings.setPassword(AppState::instance().keyring.get(), password))
        Prompter::instance().inform(kNotKept);
    // pbOk is set before QDialog::accept() so that a caller reading it after exec() sees the
    // result.
    pbOk = true;
    QDialog::accept();
}

void SmtpOptionsDialog::reject()
{
    pbOk = false;
    QDialog::reject();
}

} // namespace tess
