/*
 * Turns a recordset, or a list of caption/value pairs, into a report document and sends it to a
 * printer, a PDF file, a print dialog or a print preview. Each public entry point supplies a
 * builder to showReportJob. showReportJob creates a QPrinter with the process-wide orientation and
 * measures the printable width in twips for both orientations. It lets the builder fill a
 * ReportJob, turns the page to landscape if the built document asks for it, and renders the
 * document. ReportJob owns the printer, data, document and renderer; a non-modal preview takes
 * ownership of it, so rendering still works after the call returns. Any PrintFailure, DataError or
 * std::exception restores the orientation and is shown in a message box.
 */
#include "PrintGridReport.h"

#include "PrinterControl.h"
#include "RecordSheetPairs.h"
#include "RecordsetReportData.h"
#include "ReportRenderer.h"

#include "core/app/Prompter.h"
#include "core/app/settings/Settings.h"
#include "core/data/DataError.h"
#include "core/data/Recordset.h"
#include "core/reports/ListCellText.h"
#include "core/reports/ListReport.h"
#include "core/reports/RecordSheet.h"
#include "core/reports/ReportDocument.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <memory>

namespace tess {

namespace {

// Thrown inside showReportJob and caught there; a number of 0 means the message carries no number
// prefix.
struct PrintFailure {
    int number = 0;
    QString description;
};

// Everything a shown report needs, alive as long as its preview.
class ReportJob : public QObject
{
public:
    // The QObject base lets a non-modal preview dialog become the job's parent and delete it along
    // with itself.
    std::unique_ptr<QPrinter> printer;
    std::unique_ptr<ReportData> data;
    ReportDocument document;
    // The sheet builder repoints this at a RecordSheet's document, which `data` owns, so `data`
    // must live as long as `shown` is used.
    const ReportDocument *shown = &document; // the document painted
    std::unique_ptr<ReportRenderer> renderer;
};

// A list prints its cells as its grid shows them.
class ListGridReportData : public RecordsetReportData
{
public:
    explicit ListGridReportData(const Recordset &recordset) : RecordsetReportData(recordset)
    {
        // The locale passed to listCellText omits digit grouping.
        m_locale.setNumberOptions(QLocale::OmitGroupSeparator);
    }
    QVariant value(int row, int field) const override
    {
        return listCellText(RecordsetReportData::value(row, field), fieldType(field), m_locale);
    }

private:
    QLocale m_locale;
};

// Fills the job's data and document for the printable widths (twips).
using ReportBuilder = std::function<void(ReportJob &job, int portraitWidth, int landscapeWidth)>;

// One point is 20 twips. For example, with 12.7 mm (36 pt) margins on a 612 pt wide page, portrait
// gives (612 − 72) × 20 = 10800 twips.
int printableWidthTwips(const QPageLayout &base, QPageLayout::Orientation orientation)
{
    // Works on a copy, so the printer's own orientation is left unchanged.
    QPageLayout layout = base;
    layout.setOrientation(orientation);
    return int(layout.paintRect(QPageLayout::Point).width() * 20);
}

void reportFailure(const PrintFailure &failure)
{
    // A non-zero number is put in front, so number 7 with "Bad field" becomes "7 - Bad field".
    QString text = failure.number != 0 ? QStringLiteral("%1 - %2").arg(failure.number).arg(failure.description)
                                        : failure.description;
    // Covers a zero number with a blank description, which would otherwise show an empty box.
    if (text.trimmed().isEmpty())
        text = QStringLiteral("The report could not be printed.");
    Prompter::instance().message(text + QLatin1Char('\n'), QStringLiteral("Print"), Prompter::Buttons::Ok,
                                 Prompter::Icon::Critical);
}

// Sets the wait cursor for its lifetime; held in an optional below so it can be dropped before a
// dialog, and it is also undone when an exception unwinds.
struct BusyCursor {
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
};

// The chosen page range of `printer`, asked through the prompter's print
// dialog. False when the user cancels.
bool askPrintRange(QPrinter &printer, const ReportRenderer &renderer)
{
    // The renderer works in twips (1440 per inch). For example, at 1200 dpi the scale is 0.833, so
    // 9000 px maps to 10800 twips.
    const QRectF paint = printer.pageLayout().paintRectPixels(printer.resolution());
    const double scale = printer.resolution() / 1440.0;
    const int pageCount = int(renderer.pages(QSizeF(paint.width() / scale, paint.height() / scale)).size());
    Prompter::PrintChoice choice;
    choice.title = QStringLiteral("Print");
    // At least one page is offered even when the renderer yields none.
    choice.maxPage = qMax(1, pageCount);
    choice.toPage = choice.maxPage;
    choice.printerName = printer.printerName();
    if (!Prompter::instance().choosePrint(choice))
        return false;
    // An output file takes precedence over a printer name.
    if (!choice.outputFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(choice.outputFile);
    } else if (!choice.printerName.isEmpty()) {
        printer.setPrinterName(choice.printerName);
    }
    printer.setCopyCount(qMax(1, choice.copies));
    // A page range is set only when narrower than the whole; for example, with 5 pages, choosing 2
    // to 5 prints pages 2..5.
    if (choice.fromPage > choice.minPage || choice.toPage < choice.maxPage) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(choice.fromPage, choice.toPage);
    }
    return true;
}

bool showReportJob(const QString &title, const ReportBuilder &build, PrinterControl &control,
                   const ReportDestination &destination)
{
    // Saved so that each failure path can put back the orientation in force before this print.
    const QPageLayout::Orientation before = PrinterControl::processOrientation();
    try {
        std::optional<BusyCursor> busy(std::in_place);
        auto job = std::make_unique<ReportJob>();
        job->printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        QPrinter &printer = *job->printer;
        if (destination.kind == ReportDestination::Kind::Pdf) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(destination.pdfPath);
        }
        // The printer starts with the process-wide orientation and no duplex; the margins set next
        // are part of the layout that is measured below.
        PrinterControl::applyTo(printer);
        printer.setPageMargins(QMarginsF(12.7, 12.7, 12.7, 12.7), QPageLayout::Millimeter);
        printer.setDocName(title + QStringLiteral(" -Report"));

        // Portrait is set before the document is built; both widths are computed anyway, from
        // copies of the layout.
        control.ChngOrientationPortrait();
        const QPageLayout layout = printer.pageLayout();
        const int portraitWidth = printableWidthTwips(layout, QPageLayout::Portrait);
        const int landscapeWidth = printableWidthTwips(layout, QPageLayout::Landscape);
        build(*job, portraitWidth, landscapeWidth);
        // The built document decides the orientation, and the control is switched too, so the
        // process-wide value matches the printed page.
        const bool landscape = job->shown->layout.landscape();
        if (landscape)
            control.ChngOrientationLandscape();
        printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        job->renderer = std::make_unique<ReportRenderer>(*job->shown, ReportFonts::fromProgramSettings());

        // The wait cursor is removed before the modal dialog; a cancel returns false without any
        // message.
        if (destination.kind == ReportDestination::Kind::PrintDialog) {
            busy.reset();
            if (!askPrintRange(printer, *job->renderer))
                return false;
        }
        // Direct outputs render here; a render error is thrown so that the catch below restores
        // the orientation and reports it.
        if (destination.kind == ReportDestination::Kind::Pdf || destination.kind == ReportDestination::Kind::Printer
            || destination.kind == ReportDestination::Kind::PrintDialog) {
            QString error;
            if (!job->renderer->render(&printer, &error))
                throw PrintFailure{0, error};
            return true;
        }

        auto *dialog = new QPrintPreviewDialog(&printer, destination.parent);
        dialog->setWindowTitle(title + QStringLiteral(" -Report"));
        dialog->setObjectName(QStringLiteral("RptList"));
        ReportRenderer *renderer = job->renderer.get();
        // The raw renderer pointer stays valid because the job outlives the dialog: locally when
        // the preview is modal, as the dialog's child otherwise. Errors are reported here rather
        // than thrown, since this runs inside a signal.
        QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog, [renderer](QPrinter *target) {
            QString error;
            if (!renderer->render(target, &error))
                reportFailure({0, error});
        });
        busy.reset();
        // When modal, the job is still local and is destroyed on return, after the dialog.
        if (destination.kind == ReportDestination::Kind::PreviewModal) {
            dialog->exec();
            delete dialog;
        } else {
            // Ownership moves to the dialog, and WA_DeleteOnClose deletes the dialog, and the job
            // with it, when it closes.
            job.release()->setParent(dialog);
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->show();
        }
        return true;
    } catch (const PrintFailure &failure) {
        PrinterControl::restoreProcessOrientation(before);
        reportFailure(failure);
    } catch (const DataError &error) {
        PrinterControl::restoreProcessOrientation(before);
        reportFailure({error.number(), error.description()});
    } catch (const std::exception &error) {
        PrinterControl::restoreProcessOrientation(before);
        reportFailure({0, QString::fromLocal8Bit(error.what())});
    }
    // Reached only after one of the handlers above.
    return false;
}

enum class CellTexts { Values, AsListGrid };

bool showReport(ReportRequest request, const Recordset &recordset, PrinterControl &control,
                const ReportDestination &destination, CellTexts texts = CellTexts::Values)
{
    // A closed recordset is reported without creating a printer.
    if (!recordset.isOpen()) {
        reportFailure({DataErrorCode::ClosedRecordset, QStringLiteral("There is nothing to print: the list is not open.")});
        return false;
    }
    // The builder captures `request`, a by-value copy, by reference, and fills in its column types
    // before building the document.
    return showReportJob(
        request.title,
        [&](ReportJob &job, int portraitWidth, int landscapeWidth) {
            std::unique_ptr<RecordsetReportData> data;
            if (texts == CellTexts::AsListGrid)
                data = std::make_unique<ListGridReportData>(recordset);
            else
                data = std::make_unique<RecordsetReportData>(recordset);
            // Each column's field type comes from the chosen data class before the document is
            // laid out.
            for (ReportColumn &column : request.columns)
                column.fieldType = data->fieldType(column.field);
            job.document = buildReportDocument(request, *data, portraitWidth, landscapeWidth);
            job.data = std::move(data);
        },
        control, destination);
}

} // namespace

bool PrintGridReport(const QStringList &captions, const QVector<int> &widthsTwips, const QString &title,
                     const Recordset &recordset, const QString &totals, const QString &twoTotals,
                     const QString &subtitle, const ReportDestination &destination)
{
    // One control serves every grid report of the program.
    static PrinterControl sharedControl;
    ReportRequest request;
    request.title = title;
    request.subtitle = subtitle;
    request.widthRule = ReportWidthRule::EditorReport;
    request.totals = totals;
    request.twoTotals = twoTotals;
    // Grid columns are built from captions and widths, with an empty third argument.
    request.columns = gridReportColumns(captions, widthsTwips, {});
    return showReport(request, recordset, sharedControl, destination);
}

bool PrintListReport(const QVector<ReportColumn> &columns, const QString &title, const Recordset &recordset,
                     PrinterControl &control, const ReportDestination &destination)
{
    ReportRequest request;
    request.title = title;
    request.widthRule = ReportWidthRule::ListPrint;
    request.columns = columns;
    return showReport(request, recordset, control, destination, CellTexts::AsListGrid);
}

bool PrintRecordSheet(const QString &title, const QVector<SheetPair> &pairs, const ReportDestination &destination)
{
    // Sheets keep their own control, separate from the one shared by grid reports.
    static PrinterControl sheetControl;
    const ReportFonts fonts = ReportFonts::fromProgramSettings();
    return showReportJob(
        title,
        [&](ReportJob &job, int portraitWidth, int) {
            // Line breaking uses the same program font settings that the renderer is later given.
            auto sheet = std::make_unique<RecordSheet>(title, pairs, portraitWidth, ReportRenderer::lineBreaker(fonts));
            job.shown = &sheet->document();
            job.data = std::move(sheet);
        },
        sheetControl, destination);
}

bool PrintPageSheet(const QString &title, QWidget *page, const ReportDestination &destination)
{
    return PrintRecordSheet(title, collectSheetPairs(page), destination);
}

bool PrintListWindow(const QString &listKind, const Recordset &recordset,
                     const std::function<ListColumnEntry(int index)> &columnTable, const QVector<int> &columnSet,
                     const std::function<int(const QString &field)> &gridWidthOfField, PrinterControl &control,
                     const ReportDestination &destination)
{
    const QString title = listReportTitle(listKind);
    // An empty title ends the print with false and no message.
    if (title.isEmpty())
        return false;
    // The list options are read from the section named after the kind, e.g. kind "X" reads section
    // "XList".
    const QString section = listKind + QStringLiteral("List");
    const QVector<int> chosen =
        listPrintChoice([&section](const QString &key) { return readSetting(section, key); }, columnSet);
    QStringList fields;
    QVector<int> types;
    // A closed recordset gives empty field and type lists, and showReport then reports that the
    // list is not open.
    if (recordset.isOpen()) {
        for (const FieldInfo &field : recordset.fields()) {
            fields << field.name;
            types << field.type;
        }
    }
    const QVector<ReportColumn> columns = listReportColumns(chosen, columnTable, fields, types, gridWidthOfField);
    return PrintListReport(columns, title, recordset, control, destination);
}

} // namespace tess
