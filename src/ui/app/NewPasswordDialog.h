#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tess {

// Asks an account without a password for its first one, twice.
class NewPasswordDialog : public QDialog
{
    Q_OBJECT
public:
    explicit NewPasswordDialog(const QString &userName, QWidget *parent = nullptr);
    QString password() const;

private:
    void tryAccept();

    QLineEdit *m_first;
    QLineEdit *m_second;
};

} // namespace tess
