#pragma once

#include <QDialog>

#include <optional>

class QLineEdit;

namespace tess {

// Asks for the address of the web database and, for a server whose
// certificate an office made itself, the CA certificate file to trust
// besides the system's. OK gives the address as stored ("host/path/", or a
// whole "https://..." address) and the file; Cancel nothing.
class WebConnectionDialog : public QDialog
{
    Q_OBJECT

public:
    struct Choice {
        QString address;
        QString caFile; // empty: the system's certificates only
    };

    WebConnectionDialog(const QString &storedAddress, const QString &storedCaFile, QWidget *parent = nullptr);

    // The normalized address after OK; empty after Cancel.
    QString address() const { return m_choice.address; }
    QString caFile() const { return m_choice.caFile; }

    static std::optional<Choice> ask(const QString &storedAddress, const QString &storedCaFile, QWidget *parent);

private:
    void accept() override;
    void browseCaFile();

    QLineEdit *m_edit;
    QLineEdit *m_caEdit;
    Choice m_choice;
};

} // namespace tess
