// tessarine-admin export csv|vcard|ical: a list as CSV (the kind's default
// columns), persons as vCard, tasks or calendar events as iCalendar, for
// scripts; to a file written whole or not at all, or to standard output.

#include "AdminCommand.h"
#include "cmd_import_database.h"

#include "data/FieldHelpers.h"
#include "data/Recordset.h"
#include "export/CalendarWriter.h"
#include "export/CsvWriter.h"
#include "export/RecordExport.h"
#include "export/VCardWriter.h"
#include "lists/ColumnSet.h"
#include "lists/ListKind.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

using namespace tess;

namespace {

const QString kUsage = QStringLiteral("export csv|vcard|ical (--sqlite FILE | --pg [CONNINFO]) --list KIND [--out FILE]");

int fail(const QString &text, int rc = 1)
{
    QTextStream(stderr) << "tessarine-admin export: " << text << '\n';
    return rc;
}

bool writeOut(const QString &path, const QByteArray &data, QString *error)
{
    if (path.isEmpty()) {
        QFile out;
        if (!out.open(stdout, QIODevice::WriteOnly) || out.write(data) != data.size()) {
            *error = out.errorString();
            return false;
        }
        return true;
    }
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit()) {
        *error = f.errorString();
        return false;
    }
    return true;
}

int exportCsv(DataGateway &g, const ListKindInfo &info, const QString &out)
{
    const SelectPart select = SelectPart::build(info, info.defaultColumnSet);
    Recordset rs;
    const DataStatus st = g.openRecordset(rs, select.text + QStringLiteral(" order by ") + select.fieldNames.value(0));
    if (!st)
        return fail(st.text());
    ExportTable table;
    for (int place : info.defaultColumnSet) {
        if (place > 0 && place < int(info.columns.size()) && !info.columns[size_t(place)].isEmpty())
            table.headers << info.columns[size_t(place)].caption;
    }
    // Column 0 is the hidden key; the others follow the headers.
    table.rowCount = rs.recordCount();
    table.value = [&rs](int row, int column) { return rs.valueAt(row, column + 1); };
    QString error;
    bool ok = false;
    if (out.isEmpty()) {
        QFile stdoutFile;
        ok = stdoutFile.open(stdout, QIODevice::WriteOnly) && CsvWriter::write(stdoutFile, table, {}, &error);
    } else {
        ok = CsvWriter::writeFile(out, table, {}, &error);
    }
    return ok ? 0 : fail((out.isEmpty() ? QStringLiteral("standard output") : out) + QStringLiteral(": ") + error);
}

int run(const QStringList &arguments)
{
    QStringList args = arguments;
    if (args.isEmpty())
        return fail(QStringLiteral("usage: tessarine-admin ") + kUsage, 2);
    const QString format = args.takeFirst();
    AdminDatabase db;
    QString kind;
    QString out;
    QString error;
    if (!db.open(args, &error) || !takeOption(args, QStringLiteral("--list"), &kind, &error)
        || !takeOption(args, QStringLiteral("--out"), &out, &error))
        return fail(error, 2);
    if (!args.isEmpty())
        return fail(QStringLiteral("unexpected \"") + args.first() + QStringLiteral("\"; usage: ") + kUsage, 2);
    const bool events = kind.compare(QLatin1String("Calendar"), Qt::CaseInsensitive) == 0
        || kind.compare(QLatin1String("Event"), Qt::CaseInsensitive) == 0;
    const ListKindInfo *info = listKindInfo(kind);
    if (!info && !events)
        return fail(QStringLiteral("no list \"") + kind + QStringLiteral("\"; lists: ") + listKinds().join(QStringLiteral(", "))
                        + (format == u"ical" ? QStringLiteral(", Calendar") : QString()),
                    2);
    if (format == u"csv") {
        if (!info)
            return fail(QStringLiteral("CSV is written for the lists: ") + listKinds().join(QStringLiteral(", ")), 2);
        return exportCsv(*db.gateway, *info, out);
    }
    QByteArray data;
    if (format == u"vcard") {
        if (info->kind != u"Person")
            return fail(QStringLiteral("vCard is written for the list Person"), 2);
        QVector<VCardContact> contacts;
        const DataStatus st = RecordExport::persons(*db.gateway, {}, &contacts);
        if (!st)
            return fail(st.text());
        data = VCardWriter::write(contacts);
    } else if (format == u"ical") {
        QVector<CalendarTask> tasks;
        QVector<CalendarEvent> calendar;
        QVector<int> taskKeys, eventKeys;
        DataStatus st;
        if (events)
            st = RecordExport::events(*db.gateway, {}, &calendar, &eventKeys);
        else if (info->kind == u"Task")
            st = RecordExport::tasks(*db.gateway, {}, &tasks, &taskKeys);
        else
            return fail(QStringLiteral("iCalendar is written for the lists Task and Calendar"), 2);
        if (!st)
            return fail(st.text());
        data = CalendarWriter::write(tasks, taskKeys, calendar, eventKeys);
    } else {
        return fail(QStringLiteral("unknown format \"") + format + QStringLiteral("\"; usage: ") + kUsage, 2);
    }
    return writeOut(out, data, &error)
        ? 0
        : fail((out.isEmpty() ? QStringLiteral("standard output") : out) + QStringLiteral(": ") + error);
}

const AdminCommand command(QStringLiteral("export"), kUsage + QStringLiteral("   export a list"), run);

} // namespace
