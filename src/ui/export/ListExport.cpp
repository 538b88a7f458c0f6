#include "ListExport.h"

#include "app/Prompter.h"
#include "data/Recordset.h"
#include "export/CalendarWriter.h"
#include "export/RecordExport.h"
#include "export/VCardWriter.h"
#include "lists/ListTableModel.h"
#include "lists/ListWindow.h"
#include "lists/ListWindowHooks.h"

#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QProgressDialog>
#include <QSaveFile>
#include <QTableView>

namespace tess::ListExport {

namespace {

QVector<qint64> shownKeys(const ListWindow &window)
{
    QVector<qint64> keys;
    const ListTableModel *model = window.gridModel();
    for (int r = 0; r < model->rowCount(); ++r)
        keys << model->keyAt(r);
    return keys;
}

bool saveBytes(const QString &path, const QByteArray &data, QString *error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit()) {
        *error = f.errorString();
        return false;
    }
    return true;
}

} // namespace

ExportTable shownTable(const ListWindow &window)
{
    ExportTable table;
    const ListTableModel *model = window.gridModel();
    const QHeaderView *header = window.grid()->horizontalHeader();
    QVector<int> columns;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical < 0 || header->isSectionHidden(logical))
            continue;
        columns << logical;
        table.headers << model->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    const Recordset *rs = model->recordset();
    table.rowCount = rs ? model->rowCount() : 0;
    table.value = [model, rs, columns](int row, int column) {
        return rs->valueAt(model->sourceRow(row), columns[column]);
    };
    return table;
}

Format formatFor(const QString &kind, const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (kind == u"Person" && (suffix == u"vcf" || suffix == u"vcard"))
        return Format::VCard;
    if (kind == u"Task" && (suffix == u"ics" || suffix == u"ical"))
        return Format::ICalendar;
    return Format::Csv;
}

bool write(ListWindow &window, const QString &path, QString *error)
{
    DataGateway *gateway = window.gateway();
    switch (formatFor(window.pbRegim(), path)) {
    case Format::VCard: {
        QVector<VCardContact> contacts;
        const DataStatus st = RecordExport::persons(*gateway, shownKeys(window), &contacts);
        if (!st) {
            *error = st.text();
            return false;
        }
        return saveBytes(path, VCardWriter::write(contacts), error);
    }
    case Format::ICalendar: {
        QVector<CalendarTask> tasks;
        QVector<int> keys;
        const DataStatus st = RecordExport::tasks(*gateway, shownKeys(window), &tasks, &keys);
        if (!st) {
            *error = st.text();
            return false;
        }
        return saveBytes(path, CalendarWriter::write(tasks, keys, {}, {}), error);
    }
    case Format::Csv: break;
    }
    const ExportTable table = shownTable(window);
    std::unique_ptr<QProgressDialog> progress;
    if (table.rowCount > 5000) {
        progress = std::make_unique<QProgressDialog>(QStringLiteral("Exporting..."), QStringLiteral("Cancel"), 0,
                                                     table.rowCount, &window);
        progress->setObjectName(QStringLiteral("prgExport"));
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(500);
    }
    return CsvWriter::writeFile(
        path, table,
        [&progress](int written, int) {
            if (!progress)
                return true;
            progress->setValue(written);
            QApplication::processEvents();
            return !progress->wasCanceled();
        },
        error);
}

void run(ListWindow &window)
{
    Prompter::FileDialog d;
    d.title = QStringLiteral("Export");
    d.filter = QStringLiteral("CSV files (*.csv)");
    if (window.pbRegim() == u"Person")
        d.filter += QStringLiteral(";;vCard files (*.vcf)");
    else if (window.pbRegim() == u"Task")
        d.filter += QStringLiteral(";;iCalendar files (*.ics)");
    d.defaultSuffix = QStringLiteral("csv");
    d.fileName = window.info().pluralName + QStringLiteral(".csv");
    const QString path = Prompter::instance().saveFile(d);
    if (path.isEmpty())
        return;
    QString error;
    if (!write(window, path, &error))
        Prompter::instance().error(QStringLiteral("The list was not exported to ") + path + QStringLiteral(": ") + error,
                                   QStringLiteral("Export"));
}

} // namespace tess::ListExport

namespace tess {

void registerExportCommands() { ListWindowHooks::instance().exportList = &ListExport::run; }

} // namespace tess
