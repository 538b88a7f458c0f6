// tessarine-admin export csv|vcard|ical: a list as CSV (the kind's default
// columns), persons as vCard, tasks or calendar events as iCalendar, for
// scripts; to a file written whole or not at all, or to standard output.

#include "AdminCommand.h"
#include "cmd_import_database.h"

#include "core/data/FieldHelpers.h"
#include "core/data/RowStream.h"
#include "core/export/CsvWriter.h"
#include "core/export/ExportFile.h"
#include "core/export/RecordFiles.h"
#include "core/lists/ColumnSet.h"
#include "core/lists/ListKind.h"

#include <QFile>
#include <QTextStream>

using namespace tess;

namespace {

// The usage text is shared by the error messages and the command's registry entry.
const QString kUsage = QStringLiteral("export csv|vcard|ical (--sqlite FILE | --pg [CONNINFO]) --list KIND [--out FILE]");

// Prints the message on standard error under the command's name and returns rc as the exit code: 1
// for failures while working, 2 for bad arguments.
int fail(const QString &text, int rc = 1)
{
    QTextStream(stderr) << "tessarine-admin export: " << text << '\n';
    return rc;
}

// Writes through `fill` to `path` (whole or not at all) or, with no path,
// to standard output.
bool writeOut(const QString &path, const ExportFile::Fill &fill, QString *error)
{
    if (!path.isEmpty())
        return ExportFile::write(path, fill, error);
    // Standard output is wrapped in a QFile so that fill writes to a QIODevice just as it does for
    // a file; output already written to stdout stays there if fill later fails.
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly)) {
        *error = out.errorString();
        return false;
    }
    if (!fill(out, error))
        return false;
    // Flushing brings out a write error that buffering would otherwise hide.
    if (!out.flush()) {
        *error = out.errorString();
        return false;
    }
    return true;
}

// Runs an export whose reading may fail on its own (the database) or in
// the writing (the file); each is reported as what it is.
int finish(const QString &out, bool written, const DataStatus &read, const QString &error)
{
    // The database error is reported first: a failed read also makes the fill return false, which
    // would otherwise show up as a misleading file error.
    if (!read)
        return fail(read.text());
    if (!written)
        return fail((out.isEmpty() ? QStringLiteral("standard output") : out) + QStringLiteral(": ") + error);
    return 0;
}

int exportCsv(DataGateway &g, const ListKindInfo &info, const QString &out)
{
    // Places at or below 0, past the end of the column table, or with an empty column get no
    // header.
    const SelectPart select = SelectPart::build(info, info.defaultColumnSet);
    QStringList headers;
    for (int place : info.defaultColumnSet) {
        if (place > 0 && place < int(info.columns.size()) && !info.columns[size_t(place)].isEmpty())
            headers << info.columns[size_t(place)].caption;
    }
    DataStatus st;
    QString error;
    const bool written = writeOut(
        out,
        [&](QIODevice &device, QString *why) {
            CsvWriter csv(device);
            csv.begin(headers);
            // Column 0 is the hidden key; the others follow the headers.
            st = g.readRows(
                select.text + QStringLiteral(" order by ") + select.fieldNames.value(0),
                [&](const StreamRow &row) {
                    // Cells are capped at both the header count and the row's non-key columns;
                    // e.g. 3 headers and a row of 5 fields write columns 1 to 3, while a row of 3
                    // fields writes only columns 1 and 2.
                    const int columns = std::min(int(headers.size()), row.count() - 1);
                    for (int c = 1; c <= columns; ++c)
                        csv.addField(row.value(c), row.field(c).type);
                    csv.endRow();
                    // The callback's result carries the CSV writer's failure back to readRows.
                    return !csv.failed();
                },
                RowValues::DatesAsText);
            // Both the read status and the writer's own finish must succeed for the output to
            // count as written.
            return st && csv.finish(why);
        },
        &error);
    return finish(out, written, st, error);
}

// vCard or iCalendar, through RecordFiles.
int exportRecords(const QString &out, const ExportFile::Fill &write)
{
    QString error;
    if (writeOut(out, write, &error))
        return 0;
    return fail((out.isEmpty() ? QStringLiteral("standard output") : out) + QStringLiteral(": ") + error);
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
    // Database options, --list and --out are removed from args as they are read, so anything left
    // over is an unexpected argument.
    if (!db.open(args, &error) || !takeOption(args, QStringLiteral("--list"), &kind, &error)
        || !takeOption(args, QStringLiteral("--out"), &out, &error))
        return fail(error, 2);
    if (!args.isEmpty())
        return fail(QStringLiteral("unexpected \"") + args.first() + QStringLiteral("\"; usage: ") + kUsage, 2);
    // Calendar and Event name no list kind, so they are recognised separately, and only iCalendar
    // accepts them.
    const bool events = kind.compare(QLatin1String("Calendar"), Qt::CaseInsensitive) == 0
        || kind.compare(QLatin1String("Event"), Qt::CaseInsensitive) == 0;
    const ListKindInfo *info = listKindInfo(kind);
    // The list of valid names mentions Calendar only when the format is ical.
    if (!info && !events)
        return fail(QStringLiteral("no list \"") + kind + QStringLiteral("\"; lists: ") + listKindNames().join(QStringLiteral(", "))
                        + (format == u"ical" ? QStringLiteral(", Calendar") : QString()),
                    2);
    if (format == u"csv") {
        if (!info)
            return fail(QStringLiteral("CSV is written for the lists: ") + listKindNames().join(QStringLiteral(", ")), 2);
        return exportCsv(*db.gateway, *info, out);
    }
    DataGateway &g = *db.gateway;
    if (format == u"vcard") {
        // vCard needs the Person list; Calendar or Event (info null) is refused here.
        if (!info || info->kind != RecordKind::Person)
            return fail(QStringLiteral("vCard is written for the list Person"), 2);
        return exportRecords(out, [&g](QIODevice &device, QString *why) {
            return RecordFiles::writePersons(g, nullptr, device, why);
        });
    }
    if (format == u"ical") {
        // When events is false, the check above guarantees that info is set, so info->kind can be
        // read.
        if (!events && info->kind != RecordKind::Task)
            return fail(QStringLiteral("iCalendar is written for the lists Task and Calendar"), 2);
        return exportRecords(out, [&g, events](QIODevice &device, QString *why) {
            return events ? RecordFiles::writeEvents(g, nullptr, device, why) : RecordFiles::writeTasks(g, nullptr, device, why);
        });
    }
    // Any format other than csv, vcard and ical ends here with exit 2, after the database has
    // already been opened.
    return fail(QStringLiteral("unknown format \"") + format + QStringLiteral("\"; usage: ") + kUsage, 2);
}

const AdminCommand command(QStringLiteral("export"), kUsage + QStringLiteral("   export a list"), run);

} // namespace
