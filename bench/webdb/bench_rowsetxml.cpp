// The rowset XML of 10,000 task rows: writing it (the server's answer) and
// reading it into a recordset (the program), against opening the same rows
// from the local database. Run under `valgrind --tool=callgrind` for counts
// that do not depend on the machine's load.
#include "core/app/passwords/PasswordHash.h"
#include "core/data/DataGateway.h"
#include "core/data/web/RowsetXml.h"
#include "core/schema/Schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

using namespace tess;

// Builds 10,000 task rows in a fresh SQLite file, then for each round times three steps: opening
// them locally into a Recordset, writing that Recordset as rowset XML, and reading the XML into a
// second Recordset.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The first argument sets the round count; atoi returns 0 for a non-number, which gives no
    // rounds.
    const int rounds = argc > 1 ? atoi(argv[1]) : 5;
    QTemporaryDir dir;
    const QString path = dir.filePath("bench.db");
    if (!Schema::createSqliteFile(path))
        return 1;
    // The schema hooks are set before the local gateway opens anything.
    DataGateway::setDefaultSchemaHooks(Schema::columnType, Schema::canonicalColumnName);
    DataGateway local;
    local.setConnection({"1", path, {}, {}, {}});
    {
        QSqlDatabase db = local.database();
        QSqlQuery q(db);
        db.transaction();
        q.prepare("insert into Task (TskName, StartDate, DeliveryDate, PercentComplete, Project, Notes) "
                  "values (?, '2026-01-05 09:00:00', '2026-02-05 17:00:00', 40, 3, ?)");
        for (int i = 0; i < 10000; ++i) {
            // The names and notes contain <, >, ", & and a newline, so the write and read steps
            // must handle escaped text.
            q.addBindValue(QStringLiteral("Task %1 <of> \"many\"").arg(i));
            q.addBindValue(QStringLiteral("Notes & more\nline two"));
            q.exec();
        }
        db.commit();
    }
    QTextStream out(stdout);
    for (int round = 0; round < rounds; ++round) {
        Recordset rs;
        QElapsedTimer t;
        t.start();
        local.openRecordset(rs, "select * from Task");
        const double open = t.nsecsElapsed() / 1e6;
        t.restart();
        // Only the XML writing is timed here, separate from the open.
        const QByteArray xml = RowsetXml::write(rs);
        const double write = t.nsecsElapsed() / 1e6;
        t.restart();
        Recordset back;
        const DataStatus s = RowsetXml::read(xml, back);
        const double read = t.nsecsElapsed() / 1e6;
        out << QStringLiteral("open %1 ms, write %2 ms (%3 bytes), read %4 ms%5\n")
                   .arg(open, 0, 'f', 1)
                   .arg(write, 0, 'f', 1)
                   .arg(xml.size())
                   .arg(read, 0, 'f', 1)
                   .arg(s && back.recordCount() == 10000 ? QString() : QStringLiteral(" FAILED"));
    }
    return 0;
}
