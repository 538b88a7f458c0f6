/*
 * Runs the import window shared by the contact and task imports. The constructor stacks the
 * subclass's body, the file row with its browse button, the "import:" line and OK/Cancel. accept()
 * checks the path, the open database and the New rights for kindsAdded(), then calls the
 * subclass's importFile() synchronously. It passes callbacks that update the label and pump
 * events. Because those events can deliver a Cancel click during the import, reject() only moves
 * m_state to StopRequested while running, and the importer polls that state through stopRequested.
 */
#include "RecordImportWindow.h"

#include "ImportForm.h"

#include "core/app/Prompter.h"
#include "ui/lists/ListWindowHooks.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tess {

RecordImportWindow::RecordImportWindow(const QString &objectName, const QString &caption, const QString &fileTitle,
                                       const QString &fileFilter, QWidget *parent)
    : QDialog(parent), m_fileTitle(fileTitle), m_fileFilter(fileFilter)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    m_body = new QVBoxLayout;
    layout->addLayout(m_body);
    auto *form = new QFormLayout;
    QToolButton *browseButton = nullptr;
    m_file = ImportForm::pathRow(form, fileTitle, QStringLiteral("txtFile"), &browseButton);
    connect(browseButton, &QToolButton::clicked, this, &RecordImportWindow::browse);
    layout->addLayout(form);
    m_importing = new QLabel(QStringLiteral("import:"));
    m_importing->setObjectName(QStringLiteral("lblImport"));
    layout->addWidget(m_importing);
    auto *buttons = new QDialogButtonBox;
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &RecordImportWindow::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &RecordImportWindow::reject);
    layout->addWidget(buttons);
}

DataGateway *RecordImportWindow::gateway() const
{
    const auto &env = ListEnvironment::instance();
    // The hooks are optional: when one is unset, gateway() gives null and userKey() gives 0
    // instead of calling an empty function.
    return env.gateway ? env.gateway() : nullptr;
}

int RecordImportWindow::userKey() const
{
    const auto &env = ListEnvironment::instance();
    return env.currentUser ? env.currentUser().userKey : 0;
}

void RecordImportWindow::browse()
{
    Prompter::FileDialog d;
    d.title = QStringLiteral("Open");
    d.filter = m_fileFilter;
    d.fileName = m_file->text();
    const QString path = Prompter::instance().openFile(d);
    // A cancelled file dialog gives an empty path, which keeps whatever is already typed in the
    // box.
    if (!path.isEmpty())
        m_file->setText(path);
}

void RecordImportWindow::accept()
{
    // Guards against re-entry: processEvents during an import can deliver another OK click, which
    // must not start a second import.
    if (m_state != RunState::Idle)
        return;
    const QString path = m_file->text().trimmed();
    if (path.isEmpty()) {
        Prompter::instance().warn(QStringLiteral("Choose the file to import."), windowTitle());
        m_file->setFocus();
        return;
    }
    if (!gateway()) {
        Prompter::instance().error(QStringLiteral("No database is open."), windowTitle());
        return;
    }
    // Stops before anything is read when the New-rights check for the kinds this import adds
    // fails.
    if (!ImportForm::mayAdd(kindsAdded(), windowTitle()))
        return;
    m_state = RunState::Running;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ImportProgress progress;
    progress.showing = [this](int, int, const QString &name) {
        m_importing->setText(QStringLiteral("import: ") + name);
        // Pumping events lets the label repaint, and lets a Cancel click reach reject() while
        // importFile is still on the stack.
        QApplication::processEvents();
    };
    progress.stopRequested = [this] { return m_state == RunState::StopRequested; };
    ImportSummary summary;
    QString error;
    const bool read = importFile(path, progress, &summary, &error);
    QApplication::restoreOverrideCursor();
    // Back to Idle before any message box, so the Cancel handling no longer treats the window as
    // running.
    m_state = RunState::Idle;
    if (!read)
        Prompter::instance().error(error + QStringLiteral(" Import unimpossible"), windowTitle());
    else
        ImportForm::showSummary(summary, windowTitle());
    // The window closes after either message, whether or not anything was imported.
    QDialog::accept();
}

void RecordImportWindow::reject()
{
    if (m_state == RunState::Running) {
        // Only records the request; the importer sees it through progress.stopRequested, and the
        // window stays open until accept() unwinds.
        m_state = RunState::StopRequested;
        return;
    }
    // In StopRequested a stop is already asked for, so a further Cancel or Escape is ignored until
    // the import returns.
    if (m_state == RunState::Idle)
        QDialog::reject();
}

} // namespace tess
