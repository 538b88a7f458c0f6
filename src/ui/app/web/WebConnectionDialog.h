#pragma once

#include <QDialog>

#include <optional>

class QLineEdit;

namespace tess {

// Asks for the address of the web database. OK gives the address as
// stored ("host/path/", or a whole "https://..." address); Cancel nothing.
class WebConnectionDialog : public QDialog
{
    Q_OBJECT

public:
    explicit WebConnectionDialog(const QString &storedAddress, QWidget *parent = nullptr);

    // The normalized address after OK; empty after Cancel.
    QString address() const { return m_address; }

    static std::optional<QString> ask(const QString &storedAddress, QWidget *parent);

private:
    void accept() override;

    QLineEdit *m_edit;
    QString m_address;
};

} // namespace tess
