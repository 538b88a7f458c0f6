#include "PrintGridReport.h"

#include "PrinterControl.h"
#include "RecordsetReportData.h"
#include "ReportRenderer.h"

#include "app/Prompter.h"
#include "app/settings/Settings.h"
#include "data/DataError.h"
#include "data/Recordset.h"
#include "reports/ListCellText.h"
#include "reports/ListReport.h"
#include "reports/ReportDocument.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <memory>

namespace tess {

namespace {

struct PrintFailure {
    int number = 0;
    QString description;
};

// Everything a shown report needs, alive as long as its preview.
class ReportJob : public QObject
{
public:
    std::unique_ptr<QPrinter> printer;
    std::unique_ptr<RecordsetReportData> data;
    ReportDocument document;
    std::unique_ptr<ReportRenderer> renderer;
};

// A list prints its cells as its grid shows them.
class ListGridReportData : public RecordsetReportData
{
public:
    explicit ListGridReportData(const Recordset &recordset) : RecordsetReportData(recordset)
    {
        m_locale.setNumberOptions(QLocale::OmitGroupSeparator);
    }
    QVariant value(int row, int field) const override
    {
        return listCellText(RecordsetReportData::value(row, field), fieldType(field), m_locale);
    }

private:
    QLocale m_locale;
};

int printableWidthTwips(const QPageLayout &base, QPageLayout::Orientation orientation)
{
    QPageLayout layout = base;
    layout.setOrientation(orientation);
    return int(layout.paintRect(QPageLayout::Point).width() * 20);
}

void reportFailure(const PrintFailure &failure)
{
    QString text = failure.number != 0 ? QStringLiteral("%1 - %2").arg(failure.number).arg(failure.description)
                                        : failure.description;
    if (text.trimmed().isEmpty())
        text = QStringLiteral("The report could not be printed.");
    Prompter::instance().message(text + QLatin1Char('\n'), QStringLiteral("Print"), Prompter::Buttons::Ok,
                                 Prompter::Icon::Critical);
}

struct BusyCursor {
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
};

enum class CellTexts { Values, AsListGrid };

bool showReport(ReportRequest request, const Recordset &recordset, PrinterControl &control,
                const ReportDestination &destination, CellTexts texts = CellTexts::Values)
{
    const QPageLayout::Orientation before = PrinterControl::processOrientation();
    try {
        std::optional<BusyCursor> busy(std::in_place);
        if (!recordset.isOpen())
            throw PrintFailure{DataErrorCode::ClosedRecordset, QStringLiteral("There is nothing to print: the list is not open.")};

        auto job = std::make_unique<ReportJob>();
        if (texts == CellTexts::AsListGrid)
            job->data = std::make_unique<ListGridReportData>(recordset);
        else
            job->data = std::make_unique<RecordsetReportData>(recordset);
        for (ReportColumn &column : request.columns)
            column.fieldType = job->data->fieldType(column.field);

        job->printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        QPrinter &printer = *job->printer;
        if (destination.kind == ReportDestination::Kind::Pdf) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(destination.pdfPath);
        }
        PrinterControl::applyTo(printer);
        printer.setPageMargins(QMarginsF(12.7, 12.7, 12.7, 12.7), QPageLayout::Millimeter);
        printer.setDocName(request.title + QStringLiteral(" -Report"));

        control.ChngOrientationPortrait();
        const QPageLayout layout = printer.pageLayout();
        const int portraitWidth = printableWidthTwips(layout, QPageLayout::Portrait);
        const int landscapeWidth = printableWidthTwips(layout, QPageLayout::Landscape);
        job->document = buildReportDocument(request, *job->data, portraitWidth, landscapeWidth);
        const bool landscape = job->document.layout.landscape();
        if (landscape)
            control.ChngOrientationLandscape();
        printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        job->renderer = std::make_unique<ReportRenderer>(job->document, ReportFonts::fromProgramSettings());

        if (destination.kind == ReportDestination::Kind::Pdf || destination.kind == ReportDestination::Kind::Printer) {
            QString error;
            if (!job->renderer->render(&printer, &error))
                throw PrintFailure{0, error};
            return true;
        }

        auto *dialog = new QPrintPreviewDialog(&printer, destination.parent);
        dialog->setWindowTitle(request.title + QStringLiteral(" -Report"));
        dialog->setObjectName(QStringLiteral("RptList"));
        ReportRenderer *renderer = job->renderer.get();
        QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog, [renderer](QPrinter *target) {
            QString error;
            if (!renderer->render(target, &error))
                reportFailure({0, error});
        });
        busy.reset();
        if (destination.kind == ReportDestination::Kind::PreviewModal) {
            dialog->exec();
            delete dialog;
        } else {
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
    return false;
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

bool PrintListWindow(const QString &listKind, const Recordset &recordset,
                     const std::function<ListColumnEntry(int index)> &columnTable, const QVector<int> &columnSet,
                     const std::function<int(const QString &field)> &gridWidthOfField, PrinterControl &control,
                     const ReportDestination &destination)
{
    const QString title = listReportTitle(listKind);
    if (title.isEmpty())
        return false;
    const QString section = listKind + QStringLiteral("List");
    const QVector<int> chosen =
        listPrintChoice([&section](const QString &key) { return readSetting(section, key); }, columnSet);
    QStringList fields;
    QVector<int> types;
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
