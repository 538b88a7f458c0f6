#pragma once

#include "core/mail/massmail/MassMailSettings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace tess {

// "SMTP options": the server the mailing window sends through. OK checks
// the port and writes section SendEmail; the password goes to the keyring,
// and where there is none the user is told it will be asked for at each
// send.
class SmtpOptionsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SmtpOptionsDialog(MassMailSettings settings, QWidget *parent = nullptr);

    bool pbOk = false;

    void accept() override;
    void reject() override;

private:
    void buildUi();
    void load();
    void enableLogin();

    MassMailSettings m_settings;
    QLineEdit *m_smtp = nullptr;
    QLineEdit *m_port = nullptr;
    QComboBox *m_tls = nullptr;
    QLineEdit *m_caFile = nullptr;
    QCheckBox *m_authentication = nullptr;
    QLineEdit *m_userName = nullptr;
    QLineEdit *m_password = nullptr;
    QCheckBox *m_popAuthentication = nullptr;
    QLineEdit *m_pop3 = nullptr;
    QSpinBox *m_perMinute = nullptr;
    bool m_passwordStored = false;
};

} // namespace tess
