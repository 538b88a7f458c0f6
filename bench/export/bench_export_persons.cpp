// Exports of many persons against `sqlite3 -csv` writing the same columns.
//
//   bench_export_persons [COUNT]        all in one: COUNT persons (default
//                                        100000) in a fresh database, each
//                                        export and sqlite3 timed once
//   bench_export_persons fill DB [COUNT] only the database; prints the
//                                        sqlite3 commands to compare with
//   bench_export_persons csv DB          the CSV export to standard output
//   bench_export_persons vcard DB        the vCard export to standard output
//
// Time the last two as whole processes against the printed sqlite3
// commands (several runs, e.g. with /usr/bin/time).
#include "core/data/DataGateway.h"
#include "core/export/CsvWriter.h"
#include "core/export/RecordFiles.h"
#include "core/schema/Schema.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// The CSV header is made by splitting this list on ", ", while the select uses it as written. The
// separator must therefore stay exactly ", " for the header and the columns to match.
const QString kCsvColumns = QStringLiteral("FirstName, LastName, Phone, EmailAddress, City, Birthday");
// What the vCard export reads of a person.
const QString kVCardColumns = QStringLiteral(
    "Title, FirstName, MiddleName, LastName, CompanyKey, Company, Department, JobTitle, Street, City, State, "
    "PostalCode, Country, Phone, Phone2, MobilePhone, Fax, EmailAddress, Webpage, Birthday");

// Both selects order by PKey, so the exporters and sqlite3 write rows in the same order.
QString csvSelect() { return QStringLiteral("select ") + kCsvColumns + QStringLiteral(" from Person order by PKey"); }
QString vcardSelect() { return QStringLiteral("select ") + kVCardColumns + QStringLiteral(" from Person order by PKey"); }

// Creates the schema file, then inserts count persons in one transaction through a connection
// named "fill". The connection and the query live in the inner block because removeDatabase must
// run only after every object using the connection is gone. Returns false if the schema, the open
// or any insert fails.
bool fill(const QString &path, int count)
{
    if (!tess::Schema::createSqliteFile(path))
        return false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(path);
        if (!db.open())
            return false;
        db.transaction();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("insert into Person (Title, FirstName, MiddleName, LastName, Company, JobTitle, Street, "
                                 "City, PostalCode, Country, Phone, MobilePhone, EmailAddress, Webpage, Birthday) "
                                 "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        const QDate first(1940, 1, 1);
        // Values are bound in the order of the insert's column list. The birthday is i*7919 %
        // 22000 days after the first date: i=3 gives 23757 % 22000 = 1757 days.
        for (int i = 0; i < count; ++i) {
            q.addBindValue(i % 7 ? QString() : QStringLiteral("Dr."));
            q.addBindValue(QStringLiteral("First%1").arg(i));
            q.addBindValue(QStringLiteral("M"));
            // The comma and the double quotes in the last name make the CSV writer quote the field
            // and double the quotes.
            q.addBindValue(QStringLiteral("Last, \"%1\"").arg(i));
            // Company names repeat every 1000 rows and contain a semicolon, which is a separator
            // in vCard values.
            q.addBindValue(QStringLiteral("Company %1; Ltd.").arg(i % 1000));
            q.addBindValue(QStringLiteral("Head of the department of long job titles number %1").arg(i % 50));
            q.addBindValue(QStringLiteral("%1 Main Street").arg(i % 500));
            // Every third row, where i % 3 == 0, has a non-ASCII city.
            q.addBindValue(i % 3 ? QStringLiteral("Springfield") : QStringLiteral("Zürich"));
            q.addBindValue(QString::number(10000 + i % 9000));
            q.addBindValue(QStringLiteral("Switzerland"));
            q.addBindValue(QStringLiteral("+1 555 %1").arg(i));
            q.addBindValue(QStringLiteral("+41 79 %1").arg(i));
            q.addBindValue(QStringLiteral("p%1@example.org").arg(i));
            q.addBindValue(QStringLiteral("https://example.org/people/%1").arg(i));
            // Birthdays over some 60 years: few rows share one.
            q.addBindValue(first.addDays(i * 7919 % 22000).toString(Qt::ISODate) + QStringLiteral(" 00:00:00"));
            if (!q.exec())
                return false;
        }
        db.commit();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    return true;
}

// Installs the schema's column-type and column-name lookups as the gateway defaults before the
// gateway is created and connected to path.
std::unique_ptr<tess::DataGateway> gatewayFor(const QString &path)
{
    tess::DataGateway::setDefaultSchemaHooks(tess::Schema::columnType, tess::Schema::canonicalColumnName);
    auto gateway = std::make_unique<tess::DataGateway>();
    gateway->setConnection({QStringLiteral("1"), path, {}, {}, {}, {}, false});
    return gateway;
}

// Writes the header from kCsvColumns, then one CSV row per result row, giving each field its
// column type and reading dates as text. The row callback returns false once the writer has
// failed, which stops the reading. The result is true only if both reading and finish succeed;
// finish's error text is dropped.
bool exportCsv(tess::DataGateway &gateway, QIODevice &out)
{
    tess::CsvWriter csv(out);
    csv.begin(kCsvColumns.split(QStringLiteral(", ")));
    const tess::DataStatus st = gateway.readRows(
        csvSelect(),
        [&csv](const tess::StreamRow &row) {
            for (int c = 0; c < row.count(); ++c)
                csv.addField(row.value(c), row.field(c).type);
            csv.endRow();
            return !csv.failed();
        },
        tess::RowValues::DatesAsText);
    QString error;
    return st && csv.finish(&error);
}

bool exportVCard(tess::DataGateway &gateway, QIODevice &out)
{
    QString error;
    return tess::RecordFiles::writePersons(gateway, nullptr, out, &error);
}

// Builds a shell command for the same select, with the statement in single quotes so the shell
// passes it as one argument.
QString sqliteCommand(const QString &path, const QString &select)
{
    return QStringLiteral("sqlite3 -csv -header ") + path + QStringLiteral(" '") + select + QLatin1Char('\'');
}

} // namespace

// The "fill DB [COUNT]" mode and the "csv DB" and "vcard DB" modes are checked first. Any other
// arguments fall through to the all-in-one run, where a first argument that is not a positive
// number ends with exit code 1; this includes "fill" given without DB.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTextStream out(stdout);
    const QString mode = args.value(0);
    if (mode == u"fill" && args.size() >= 2) {
        if (!fill(args[1], args.size() > 2 ? args[2].toInt() : 100000))
            return 1;
        out << "CSV:   " << sqliteCommand(args[1], csvSelect()) << "\nvCard: " << sqliteCommand(args[1], vcardSelect())
            << '\n';
        return 0;
    }
    if ((mode == u"csv" || mode == u"vcard") && args.size() == 2) {
        auto gateway = gatewayFor(args[1]);
        QFile file;
        // Wraps the process's standard output in a QFile, so the exporters write to it as a
        // QIODevice.
        if (!file.open(stdout, QIODevice::WriteOnly))
            return 1;
        return (mode == u"csv" ? exportCsv(*gateway, file) : exportVCard(*gateway, file)) ? 0 : 1;
    }

    const int count = args.isEmpty() ? 100000 : args[0].toInt();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.db"));
    if (count <= 0 || !fill(path, count))
        return 1;
    // Wall-clock seconds for a whole sqlite3 process, start-up included. Its output goes to the
    // same file on each call.
    const auto sqliteSeconds = [&](const QString &select) {
        QElapsedTimer timer;
        timer.start();
        QProcess sqlite;
        sqlite.setStandardOutputFile(dir.filePath(QStringLiteral("sqlite.csv")));
        sqlite.start(QStringLiteral("sqlite3"), {QStringLiteral("-csv"), QStringLiteral("-header"), path, select});
        sqlite.waitForFinished(-1);
        return timer.elapsed() / 1000.0;
    };
    // The timing includes creating the gateway and opening the output file. A failed open or
    // export gives -1, which makes the printed ratio negative.
    const auto exportSeconds = [&](bool (*exporter)(tess::DataGateway &, QIODevice &), const char *name) {
        QElapsedTimer timer;
        timer.start();
        auto gateway = gatewayFor(path);
        QFile file(dir.filePath(QLatin1String(name)));
        const bool ok = file.open(QIODevice::WriteOnly) && exporter(*gateway, file);
        return ok ? timer.elapsed() / 1000.0 : -1.0;
    };
    // Each side runs once, with sqlite3 before the matching export.
    const double sqliteCsv = sqliteSeconds(csvSelect());
    const double csv = exportSeconds(exportCsv, "persons.csv");
    const double sqliteVCard = sqliteSeconds(vcardSelect());
    const double vcard = exportSeconds(exportVCard, "persons.vcf");
    // A ratio above 1 means the export took longer than sqlite3 on the same columns.
    out << count << " persons: CSV " << csv << " s against sqlite3 -csv " << sqliteCsv << " s (" << csv / sqliteCsv
        << "x); vCard " << vcard << " s against sqlite3 -csv of its columns " << sqliteVCard << " s ("
        << vcard / sqliteVCard << "x)\n";
    return 0;
}
