/*
 * Turns what a list window shows into an export file. shownRows maps grid rows to recordset rows;
 * shownTable pairs them with the visible columns for the CSV writer; shownKeys feeds the vCard and
 * iCalendar writers; formatFor chooses among these by file suffix. run asks for the file and
 * reports failures, write does the writing and can be called directly, and registerExportCommands
 * plugs run into the list window's hook.
 */
#include "ListExport.h"

#include "ExportProgress.h"

#include "core/app/Prompter.h"
#include "core/data/Recordset.h"
#include "core/export/ExportFile.h"
#include "core/export/RecordFiles.h"
#include "ui/lists/ListTableModel.h"
#include "ui/lists/ListWindow.h"
#include "ui/lists/ListWindowHooks.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QTableView>

#include <functional>

namespace tess::ListExport {

namespace {

// The recordset rows of the records shown, in the grid's order: not the
// empty row an empty list shows its columns with (never saved).
QVector<int> shownRows(const ListWindow &window)
{
    // Result holds recordset row numbers, not grid rows.
    QVector<int> rows;
    const ListTableModel *model = window.gridModel();
    const Recordset *rs = model->recordset();
    // sourceRow maps each grid row through the grid's sorting to the recordset, so the result
    // follows the on-screen order; a model without a recordset yields an empty list.
    for (int r = 0; rs && r < model->rowCount(); ++r) {
        const int source = model->sourceRow(r);
        if (rs->stateAt(source) != RowState::New)
            rows << source;
    }
    return rows;
}

QVector<qint64> shownKeys(const ListWindow &window)
{
    QVector<qint64> keys;
    const Recordset *rs = window.gridModel()->recordset();
    // Column 0 of the recordset is taken as the record key.
    for (const int row : shownRows(window))
        keys << rs->valueAt(row, 0).toLongLong();
    return keys;
}

} // namespace

ExportTable shownTable(const ListWindow &window)
{
    ExportTable table;
    const ListTableModel *model = window.gridModel();
    const QHeaderView *header = window.grid()->horizontalHeader();
    QVector<int> columns;
    // Walking visual positions and mapping each to its logical column keeps the order the user
    // sees; hidden sections and a logical index of -1 are skipped, so headers and values stay
    // aligned.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical < 0 || header->isSectionHidden(logical))
            continue;
        columns << logical;
        table.headers << model->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    const Recordset *rs = model->recordset();
    const QVector<int> rows = shownRows(window);
    table.rowCount = int(rows.size());
    // The accessor captures the recordset pointer and copies of both index lists, so it reads live
    // values and is only usable while the recordset lives; row and column are positions in those
    // lists.
    table.value = [rs, rows, columns](int row, int column) { return rs->valueAt(rows[row], columns[column]); };
    return table;
}

Format formatFor(RecordKind kind, const QString &fileName)
{
    // The suffix is lowered, so "Staff.VCF" on the persons list gives VCard, while the same name
    // on any other list, or an unknown suffix, falls back to Csv.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (kind == RecordKind::Person && (suffix == u"vcf" || suffix == u"vcard"))
        return Format::VCard;
    if (kind == RecordKind::Task && (suffix == u"ics" || suffix == u"ical"))
        return Format::ICalendar;
    return Format::Csv;
}

bool write(ListWindow &window, const QString &path, QString *error)
{
    DataGateway &gateway = *window.gateway();
    const Format format = formatFor(window.kind(), path);
    if (format == Format::Csv) {
        const ExportTable table = shownTable(window);
        ExportProgress progress(&window, table.rowCount);
        // ExportProgress cannot be copied, so std::ref hands the writer a reference and its calls
        // reach the dialog created here.
        return CsvWriter::writeFile(path, table, std::ref(progress), error);
    }
    const QVector<qint64> keys = shownKeys(window);
    ExportProgress progress(&window, int(keys.size()));
    // ExportFile::write hands the lambda the output device; the lambda picks the persons or tasks
    // writer by format, with the keys of the shown records.
    return ExportFile::write(
        path,
        [&](QIODevice &out, QString *why) {
            return format == Format::VCard ? RecordFiles::writePersons(gateway, &keys, out, why, std::ref(progress))
                                           : RecordFiles::writeTasks(gateway, &keys, out, why);
        },
        error);
}

void run(ListWindow &window)
{
    Prompter::FileDialog d;
    d.title = QStringLiteral("Export");
    d.filter = QStringLiteral("CSV files (*.csv)");
    // Only the persons and task lists offer a second file type, matching what formatFor accepts.
    if (window.kind() == RecordKind::Person)
        d.filter += QStringLiteral(";;vCard files (*.vcf)");
    else if (window.kind() == RecordKind::Task)
        d.filter += QStringLiteral(";;iCalendar files (*.ics)");
    d.defaultSuffix = QStringLiteral("csv");
    // The proposed name is the list's plural name plus .csv, e.g. Tasks.csv; the suffix of the
    // name finally chosen decides the format in write().
    d.fileName = window.info().pluralName + QStringLiteral(".csv");
    const QString path = Prompter::instance().saveFile(d);
    if (path.isEmpty())
        return;
    QString error;
    if (!write(window, path, &error))
        reportExportFailure(QStringLiteral("The list"), path, error);
}

} // namespace tess::ListExport

namespace tess {

// Until this runs, the list window's exportList hook does not point at run.
void registerExportCommands() { ListWindowHooks::instance().exportList = &ListExport::run; }

} // namespace tess
