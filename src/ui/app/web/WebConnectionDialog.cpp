#include "WebConnectionDialog.h"

#include "app/login/WebLoginBackend.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tess {

WebConnectionDialog::WebConnectionDialog(const QString &storedAddress, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgWebService"));
    setWindowTitle(QStringLiteral("Web service"));
    auto *prompt = new QLabel(QStringLiteral("Enter web address of the database"), this);
    prompt->setObjectName(QStringLiteral("lblPrompt"));
    auto *scheme = new QLabel(QStringLiteral("http://"), this);
    scheme->setObjectName(QStringLiteral("lblHttp"));
    m_edit = new QLineEdit(storedAddress, this);
    m_edit->setObjectName(QStringLiteral("txtAddress"));
    m_edit->setMinimumWidth(320);
    prompt->setBuddy(m_edit);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &WebConnectionDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &WebConnectionDialog::reject);

    auto *row = new QHBoxLayout;
    row->addWidget(scheme);
    row->addWidget(m_edit, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addLayout(row);
    layout->addWidget(buttons);
    m_edit->setFocus();
    m_edit->selectAll();
}

void WebConnectionDialog::accept()
{
    m_address = WebServiceAddress::normalize(m_edit->text());
    QDialog::accept();
}

std::optional<QString> WebConnectionDialog::ask(const QString &storedAddress, QWidget *parent)
{
    WebConnectionDialog dialog(storedAddress, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.address();
}

} // namespace tess
