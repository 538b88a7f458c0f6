#pragma once

#include "core/app/settings/PgServerSettings.h"

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;

namespace tess {

// File > Connect > "PostgreSQL server": the office's server, database, the
// role to log in with and its password, and how TLS is checked. OK first
// tries the connection (through `check`), so a typing error is corrected
// here and not found out by the login that follows.
class PgConnectionDialog : public QDialog
{
    Q_OBJECT

public:
    struct Choice {
        PgServerSettings server;
        QString password;
    };
    // Tries a connection; an error text, empty when it works.
    using Check = std::function<QString(const PgServerSettings &server, const QString &password)>;

    PgConnectionDialog(const PgServerSettings &stored, const QString &storedPassword, bool keyringAvailable,
                       QWidget *parent = nullptr);

    void setCheck(Check check) { m_check = std::move(check); }
    const Choice &choice() const { return m_choice; }

    static std::optional<Choice> ask(const PgServerSettings &stored, const QString &storedPassword,
                                     bool keyringAvailable, Check check, QWidget *parent);

private:
    void accept() override;
    void browseCaFile();
    QLineEdit *addEdit(const QString &name, const QString &caption, const QString &text, int row);

    QGridLayout *m_grid;
    QLineEdit *m_host;
    QLineEdit *m_port;
    QLineEdit *m_database;
    QLineEdit *m_user;
    QLineEdit *m_password;
    QComboBox *m_sslMode;
    QLineEdit *m_caFile;
    Check m_check;
    Choice m_choice;
};

} // namespace tess
