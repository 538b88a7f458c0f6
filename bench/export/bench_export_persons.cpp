// bench_export_persons [COUNT]: COUNT persons (default 100000) in a fresh
// SQLite database, exported to CSV (query through the gateway and the CSV
// writer) and to vCard, next to `sqlite3 -csv` writing the same columns.
#include "data/DataGateway.h"
#include "data/Recordset.h"
#include "export/CsvWriter.h"
#include "export/RecordExport.h"
#include "export/VCardWriter.h"
#include "schema/Schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTextStream out(stdout);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.db"));
    if (!tess::Schema::createSqliteFile(path))
        return 1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(path);
        db.open();
        db.transaction();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("insert into Person (FirstName, LastName, Phone, EmailAddress, City, Birthday) "
                                 "values (?, ?, ?, ?, ?, ?)"));
        for (int i = 0; i < count; ++i) {
            q.addBindValue(QStringLiteral("First%1").arg(i));
            q.addBindValue(QStringLiteral("Last, \"%1\"").arg(i));
            q.addBindValue(QStringLiteral("+1 555 %1").arg(i));
            q.addBindValue(QStringLiteral("p%1@example.org").arg(i));
            q.addBindValue(QStringLiteral("Springfield"));
            q.addBindValue(QStringLiteral("1980-02-29 00:00:00"));
            q.exec();
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    const QString columns = QStringLiteral("FirstName, LastName, Phone, EmailAddress, City, Birthday");

    QElapsedTimer timer;
    timer.start();
    QProcess sqlite;
    sqlite.setStandardOutputFile(dir.filePath(QStringLiteral("sqlite.csv")));
    sqlite.start(QStringLiteral("sqlite3"), {QStringLiteral("-csv"), QStringLiteral("-header"), path,
                                             QStringLiteral("select ") + columns + QStringLiteral(" from Person")});
    sqlite.waitForFinished(-1);
    const double sqliteSeconds = timer.elapsed() / 1000.0;

    tess::DataGateway::setDefaultSchemaHooks(tess::Schema::columnType, tess::Schema::canonicalColumnName);
    tess::DataGateway gateway;
    gateway.setConnection({QStringLiteral("1"), path, {}, {}, {}, {}, false});
    timer.restart();
    tess::Recordset rs;
    gateway.openRecordset(rs, QStringLiteral("select ") + columns + QStringLiteral(" from Person"));
    const double readSeconds = timer.elapsed() / 1000.0;
    tess::ExportTable table;
    table.headers = columns.split(QStringLiteral(", "));
    table.rowCount = rs.recordCount();
    table.value = [&rs](int row, int column) { return rs.valueAt(row, column); };
    QString error;
    tess::CsvWriter::writeFile(dir.filePath(QStringLiteral("persons.csv")), table, {}, &error);
    const double csvSeconds = timer.elapsed() / 1000.0;

    timer.restart();
    QVector<tess::VCardContact> contacts;
    tess::RecordExport::persons(gateway, {}, &contacts);
    QFile vcf(dir.filePath(QStringLiteral("persons.vcf")));
    vcf.open(QIODevice::WriteOnly);
    vcf.write(tess::VCardWriter::write(contacts));
    vcf.close();
    const double vcardSeconds = timer.elapsed() / 1000.0;

    out << count << " persons: sqlite3 -csv " << sqliteSeconds << " s; CSV export " << csvSeconds << " s ("
        << csvSeconds / sqliteSeconds << "x, of which reading through the gateway " << readSeconds << " s); vCard export " << vcardSeconds << " s (" << vcardSeconds / sqliteSeconds
        << "x)\n";
    return 0;
}
