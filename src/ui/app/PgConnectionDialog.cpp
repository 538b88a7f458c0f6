/*
 * A dialog that edits the PostgreSQL server settings and their password, and closes with OK only
 * when the entries are complete, the CA file passes its check and an optional connection check
 * succeeds. The constructor fills grid rows 0 to 4 through addEdit, then adds the TLS combo in row
 * 5 and the CA file row in row 6 by hand. accept gathers the widgets into a PgServerSettings and
 * stores it with the password as the choice. ask runs the dialog modally and returns that choice,
 * or nothing when it is cancelled.
 */
#include "PgConnectionDialog.h"

#include "FormFont.h"
#include "core/app/Prompter.h"
#include "ui/app/web/CaFile.h"
#include "ui/widgets/OkCancelButtons.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tess {

namespace {
// libpq's sslmode values; the empty one leaves libpq's default.
const char *const kSslModes[] = {"", "disable", "allow", "prefer", "require", "verify-ca", "verify-full"};

// Every refusal in this dialog is shown the same way: a warning titled like the dialog, with only
// an OK button.
void warn(const QString &text)
{
    Prompter::instance().message(text, QStringLiteral("PostgreSQL server"), Prompter::Buttons::Ok,
                                 Prompter::Icon::Warning);
}
} // namespace

PgConnectionDialog::PgConnectionDialog(const PgServerSettings &stored, const QString &storedPassword,
                                       bool keyringAvailable, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgPgServer"));
    setWindowTitle(QStringLiteral("PostgreSQL server"));
    auto *prompt = new QLabel(QStringLiteral("Enter the office's PostgreSQL server"), this);
    prompt->setObjectName(QStringLiteral("lblPrompt"));

    // m_grid has to be set before the addEdit calls, because each of them places its label and
    // edit in this grid.
    auto *grid = m_grid = new QGridLayout;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addLayout(grid);
    m_host = addEdit(QStringLiteral("txtHost"), QStringLiteral("&Server:"), stored.host, 0);
    m_port = addEdit(QStringLiteral("txtPort"), QStringLiteral("P&ort:"), stored.port, 1);
    // The validator limits the port to 1..65535. An empty field is only intermediate for
    // QIntValidator, so the port can still be left empty, and the placeholder is shown only then.
    m_port->setValidator(new QIntValidator(1, 65535, m_port));
    m_port->setPlaceholderText(QStringLiteral("5432"));
    m_database = addEdit(QStringLiteral("txtDatabase"), QStringLiteral("&Database:"), stored.database, 2);
    m_user = addEdit(QStringLiteral("txtUser"), QStringLiteral("&User:"), stored.user, 3);
    m_password = addEdit(QStringLiteral("txtPassword"), QStringLiteral("&Password:"), storedPassword, 4);
    m_password->setEchoMode(QLineEdit::Password);

    auto *sslLabel = new QLabel(QStringLiteral("&TLS:"), this);
    sslLabel->setObjectName(QStringLiteral("lblSslMode"));
    m_sslMode = new QComboBox(this);
    m_sslMode->setObjectName(QStringLiteral("cmbSslMode"));
    m_sslMode->setAccessibleName(QStringLiteral("TLS mode"));
    // Each mode is kept as item data. The empty entry shows "(default)", but its data stays the
    // empty string, which accept passes on unchanged.
    for (const char *mode : kSslModes)
        m_sslMode->addItem(*mode ? QLatin1String(mode) : QStringLiteral("(default)"), QLatin1String(mode));
    // A stored mode that is not in the list makes findData return -1, and the combo then falls
    // back to item 0, the empty mode. For example, "verify-ca" finds index 5.
    const int index = m_sslMode->findData(stored.sslMode);
    m_sslMode->setCurrentIndex(index < 0 ? 0 : index);
    sslLabel->setBuddy(m_sslMode);
    grid->addWidget(sslLabel, 5, 0);
    grid->addWidget(m_sslMode, 5, 1);

    auto *caLabel = new QLabel(QStringLiteral("&CA certificate file:"), this);
    caLabel->setObjectName(QStringLiteral("lblCaFile"));
    m_caFile = new QLineEdit(stored.caFile, this);
    m_caFile->setObjectName(QStringLiteral("txtCaFile"));
    m_caFile->setAccessibleName(QStringLiteral("CA certificate file"));
    caLabel->setBuddy(m_caFile);
    auto *browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("cmdCaFile"));
    browse->setAccessibleName(QStringLiteral("Choose the CA certificate file"));
    connect(browse, &QPushButton::clicked, this, &PgConnectionDialog::browseCaFile);
    auto *caRow = new QHBoxLayout;
    caRow->addWidget(m_caFile, 1);
    caRow->addWidget(browse);
    grid->addWidget(caLabel, 6, 0);
    grid->addLayout(caRow, 6, 1);

    if (!keyringAvailable) {
        auto *note = new QLabel(QStringLiteral("No keyring is available on this computer, so the password is kept "
                                               "only until the program ends."),
                                this);
        note->setObjectName(QStringLiteral("lblKeyring"));
        note->setWordWrap(true);
        layout->addWidget(note);
    }

    QDialogButtonBox *buttons = okCancelButtons(this);
    layout->addWidget(buttons);
    setMinimumWidth(420);
    applyFormFont(this);
    // Focus goes to the first field that probably still needs typing: the host when it is empty,
    // else the database when it is empty, else the password.
    QLineEdit *first = m_host->text().isEmpty() ? m_host : (m_database->text().isEmpty() ? m_database : m_password);
    first->setFocus();
}

QLineEdit *PgConnectionDialog::addEdit(const QString &name, const QString &caption, const QString &text, int row)
{
    auto *label = new QLabel(caption, this);
    // The label's name swaps the edit name's first three characters for "lbl", so "txtHost" gives
    // "lblHost".
    label->setObjectName(QStringLiteral("lbl") + name.mid(3));
    auto *edit = new QLineEdit(text, this);
    edit->setObjectName(name);
    // The accessible name is the caption without its mnemonic and colon, so "&Server:" becomes
    // "Server".
    edit->setAccessibleName(QString(caption).remove(QLatin1Char('&')).remove(QLatin1Char(':')));
    label->setBuddy(edit);
    m_grid->addWidget(label, row, 0);
    m_grid->addWidget(edit, row, 1);
    return edit;
}

void PgConnectionDialog::browseCaFile()
{
    // An empty result leaves the current path in the field.
    const QString chosen = CaFile::choose(m_caFile->text());
    if (!chosen.isEmpty())
        m_caFile->setText(chosen);
}

void PgConnectionDialog::accept()
{
    PgServerSettings server;
    // Text fields are trimmed, but the password below is taken exactly as typed.
    server.host = m_host->text().trimmed();
    server.port = m_port->text().trimmed();
    server.database = m_database->text().trimmed();
    server.user = m_user->text().trimmed();
    server.sslMode = m_sslMode->currentData().toString();
    server.caFile = m_caFile->text().trimmed();
    // Whatever makes the settings incomplete, the message asks for the database and focus goes to
    // that field.
    if (!server.isComplete()) {
        warn(QStringLiteral("Enter the name of the database."));
        m_database->setFocus();
        return;
    }
    // An empty text from CaFile::problem means the file is accepted. Any other text is shown, and
    // focus moves to the CA field.
    if (const QString problem = CaFile::problem(server.caFile); !problem.isEmpty()) {
        warn(problem);
        m_caFile->setFocus();
        return;
    }
    const QString password = m_password->text();
    if (m_check) {
        // The check runs synchronously on the UI thread, so a wait cursor covers it. The cursor is
        // restored before any warning appears.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const QString error = m_check(server, password);
        QApplication::restoreOverrideCursor();
        if (!error.isEmpty()) {
            // When the check fails the dialog stays open with every entry kept, so a typing error
            // can be corrected here.
            warn(QStringLiteral("Cannot use the %1: %2").arg(server.describe(), error));
            return;
        }
    }
    // The choice is set only here, after every check has passed, so choice() holds default values
    // until OK succeeds.
    m_choice = {server, password};
    QDialog::accept();
}

std::optional<PgConnectionDialog::Choice> PgConnectionDialog::ask(const PgServerSettings &stored,
                                                                  const QString &storedPassword, bool keyringAvailable,
                                                                  Check check, QWidget *parent)
{
    // The check is set before exec so that accept can use it. An empty Check skips the connection
    // test altogether.
    PgConnectionDialog dialog(stored, storedPassword, keyringAvailable, parent);
    dialog.setCheck(std::move(check));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.m_choice;
}

} // namespace tess
