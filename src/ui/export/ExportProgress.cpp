/*
 * Wraps an optional progress dialog as the callback the writers call as rows are written, and
 * turns a writer's error text into a prompter message.
 */
#include "ExportProgress.h"

#include "core/app/Prompter.h"
#include "core/export/ExportFile.h"

#include <QApplication>
#include <QProgressDialog>

namespace tess {

ExportProgress::ExportProgress(QWidget *parent, int total)
{
    // Up to kThreshold rows (5000) no dialog is made, so a 5000-row export shows nothing and
    // operator() answers true each time.
    if (total <= kThreshold)
        return;
    m_dialog = std::make_unique<QProgressDialog>(QStringLiteral("Exporting..."), QStringLiteral("Cancel"), 0, total, parent);
    m_dialog->setObjectName(QStringLiteral("prgExport"));
    m_dialog->setAccessibleName(QStringLiteral("Exporting"));
    m_dialog->setWindowModality(Qt::WindowModal);
    // The dialog appears only once the export has run for half a second.
    m_dialog->setMinimumDuration(500);
}

ExportProgress::~ExportProgress() = default;

bool ExportProgress::operator()(int written, int)
{
    if (!m_dialog)
        return true;
    m_dialog->setValue(written);
    // Lets the Cancel click be handled inside the writer's loop; wasCanceled() then makes the
    // writer stop.
    QApplication::processEvents();
    return !m_dialog->wasCanceled();
}

void reportExportFailure(const QString &what, const QString &path, const QString &error)
{
    // The cancel marker from ExportFile means the user stopped the export, which is not reported.
    if (error == ExportFile::cancelled())
        return;
    Prompter::instance().error(what + QStringLiteral(" was not exported to ") + path + QStringLiteral(": ") + error,
                               QStringLiteral("Export"));
}

} // namespace tess
