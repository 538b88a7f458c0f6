#pragma once

#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

namespace tess {

// Progress and Cancel of an export: a window-modal progress dialog when
// there are many rows, nothing for a few. Passed to the writers as their
// progress callback (false when the user cancelled).
class ExportProgress
{
public:
    ExportProgress(QWidget *parent, int total);
    ~ExportProgress();
    ExportProgress(const ExportProgress &) = delete;
    ExportProgress &operator=(const ExportProgress &) = delete;

    bool operator()(int written, int total);

    // Rows from which the dialog is offered.
    static constexpr int kThreshold = 5000;

private:
    std::unique_ptr<QProgressDialog> m_dialog;
};

// Tells the user why an export failed ("`what` was not exported to PATH:
// reason"); a cancel by the user is no failure and is not told.
void reportExportFailure(const QString &what, const QString &path, const QString &error);

} // namespace tess
