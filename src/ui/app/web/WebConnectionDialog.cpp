#include "WebConnectionDialog.h"

#include "CaFile.h"

#include "core/app/Prompter.h"
#include "core/app/login/WebLoginBackend.h"
#include "ui/widgets/OkCancelButtons.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tess {

WebConnectionDialog::WebConnectionDialog(const QString &storedAddress, const QString &storedCaFile, QWidget *parent)
    : QDialog(parent)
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
    // With the buddy set, the label's mnemonic moves the focus to the address box.
    prompt->setBuddy(m_edit);
    // The fixed scheme goes in front of a bare address only: an address
    // typed whole ("https://...") keeps its own.
    const auto showScheme = [scheme](const QString &text) {
        scheme->setVisible(!text.trimmed().contains(QLatin1String("://")));
    };
    // textChanged does not fire for the text given to the constructor, so the label is set once
    // here.
    showScheme(storedAddress);
    connect(m_edit, &QLineEdit::textChanged, scheme, showScheme);
    auto *caLabel = new QLabel(QStringLiteral("CA certificate file (optional)"), this);
    caLabel->setObjectName(QStringLiteral("lblCaFile"));
    m_caEdit = new QLineEdit(storedCaFile, this);
    m_caEdit->setObjectName(QStringLiteral("txtCaFile"));
    caLabel->setBuddy(m_caEdit);
    auto *browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("cmdCaFile"));
    browse->setAccessibleName(QStringLiteral("Choose the CA certificate file"));
    connect(browse, &QPushButton::clicked, this, &WebConnectionDialog::browseCaFile);
    QDialogButtonBox *buttons = okCancelButtons(this);

    auto *row = new QHBoxLayout;
    row->addWidget(scheme);
    row->addWidget(m_edit, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addLayout(row);
    layout->addWidget(caLabel);
    auto *caRow = new QHBoxLayout;
    caRow->addWidget(m_caEdit, 1);
    caRow->addWidget(browse);
    layout->addLayout(caRow);
    layout->addWidget(buttons);
    m_edit->setFocus();
    // Focusing and selecting all lets typing replace the stored address at once.
    m_edit->selectAll();
}

void WebConnectionDialog::browseCaFile()
{
    const QString chosen = CaFile::choose(m_caEdit->text());
    // A cancelled dialog returns empty, so the path already typed stays.
    if (!chosen.isEmpty())
        m_caEdit->setText(chosen);
}

void WebConnectionDialog::accept()
{
    // The path is trimmed before checking, and an empty path passes, meaning the system's
    // certificates only.
    const QString caFile = m_caEdit->text().trimmed();
    if (const QString problem = CaFile::problem(caFile); !problem.isEmpty()) {
        Prompter::instance().message(problem, QString(), Prompter::Buttons::Ok, Prompter::Icon::Warning);
        m_caEdit->setFocus();
        // A bad file keeps the dialog open with the focus on the file box.
        return;
    }
    // The address is normalized only here, so the text stays as typed until OK.
    m_choice = {WebServiceAddress::normalize(m_edit->text()), caFile};
    QDialog::accept();
}

std::optional<WebConnectionDialog::Choice> WebConnectionDialog::ask(const QString &storedAddress,
                                                                    const QString &storedCaFile, QWidget *parent)
{
    WebConnectionDialog dialog(storedAddress, storedCaFile, parent);
    // The result is Accepted only after accept passed the CA check.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.m_choice;
}

} // namespace tess
