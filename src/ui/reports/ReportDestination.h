#pragma once

#include <QString>

class QWidget;

namespace tess {

// Where a report goes: a print preview (from which the user prints on a
// printer or to a PDF file), straight to the default printer, through the
// print dialog (the prompter's: printer, page range, copies), or to a PDF
// file without asking.
struct ReportDestination {
    enum class Kind { Preview, PreviewModal, Printer, PrintDialog, Pdf };
    Kind kind = Kind::PreviewModal;
    QString pdfPath;
    QWidget *parent = nullptr;

    static ReportDestination pdf(const QString &path)
    {
        ReportDestination d;
        d.kind = Kind::Pdf;
        d.pdfPath = path;
        return d;
    }
    static ReportDestination printDialog(QWidget *parent = nullptr)
    {
        ReportDestination d;
        d.kind = Kind::PrintDialog;
        d.parent = parent;
        return d;
    }
};

} // namespace tess
