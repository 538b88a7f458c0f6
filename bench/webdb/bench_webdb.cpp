// Web database against local mode on the same SQLite file: getdata of
// 10,000 task rows, putdata of 1,000 changed rows, and 20 concurrent clients
// saving 50 new rows each (all rows must arrive).
#include "BenchRows.h"
#include "server/WebDbServer.h"
#include "core/data/DataGateway.h"
#include "core/data/web/GzipAnswer.h"
#include "core/data/web/HttpWebBackend.h"
#include "core/data/web/RowsetXml.h"
#include "core/live/ChangeAuthor.h"
#include "core/live/LiveChanges.h"
#include "core/schema/Schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <atomic>
#include <thread>
#include <vector>

using namespace tess;

namespace {

// Every output line in main goes through this one stream.
QTextStream out(stdout);

double ms(QElapsedTimer &t) { return t.nsecsElapsed() / 1e6; }

// Starts at the first row and adds 1 to PercentComplete on up to n rows, stopping early at the
// end. The changes stay in the recordset until saveRecordset.
void changeAll(Recordset &rs, int n)
{
    rs.moveFirst();
    for (int i = 0; i < n && !rs.isEof(); ++i, rs.moveNext())
        rs.setValue("PercentComplete", rs.value("PercentComplete").toInt() + 1);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath("bench.db");
    if (!Schema::createSqliteFile(path)) {
        out << "cannot create the database\n";
        return 1;
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "setup");
        db.setDatabaseName(path);
        db.open();
        bench::fillBenchRows(db);
    }
    QSqlDatabase::removeDatabase("setup");

    WebDbConfig config;
    // Port 0 lets the system choose a free port, and server.port() reads it back for the base URL.
    config.port = 0;
    config.database = {"1", path, {}, {}, {}};
    config.logFile = qEnvironmentVariable("BENCH_WEBDB_LOG");
    WebDbServer server(config);
    // An empty string from bind means the server is listening; anything else ends the program with
    // 1.
    if (!server.bind().isEmpty())
        return 1;
    // The server runs on its own thread until stop(). Joining that thread before exit is required,
    // because destroying a joinable std::thread terminates the program.
    std::thread serving([&] { server.serve(); });
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(server.port());

    DataGateway local;
    local.setConnection(config.database);
    {
        // A logged-in workstation names its connection for the change log
        // (its saves pay the author trigger, as the server's do).
        DataStatus opened;
        QSqlDatabase db = local.database(&opened);
        ChangeAuthor::set(db, QStringLiteral("admin"), LiveChanges::origin());
    }
    // The web gateway logs on as admin with the password "bench" that fillBenchRows stored.
    auto http = std::make_shared<HttpWebBackend>();
    http->logon(base, "admin", "bench");
    DataGateway web;
    web.setWebBackend(http);
    web.setWebBase(base);
    web.setWebMode(true);

    // Fewer rounds and no concurrent clients under a profiler:
    // BENCH_WEBDB_ROUNDS=1 BENCH_WEBDB_CLIENTS=0.
    bool set = false;
    // The flag tells an unset variable apart from an explicit value, so BENCH_WEBDB_ROUNDS=0 gives
    // no rounds rather than the default 3.
    const int rounds = qEnvironmentVariableIntValue("BENCH_WEBDB_ROUNDS", &set);
    const int roundCount = set ? rounds : 3;
    const int clientCount = qEnvironmentVariableIsSet("BENCH_WEBDB_CLIENTS")
        ? qEnvironmentVariableIntValue("BENCH_WEBDB_CLIENTS")
        : 20;
    const QString sql = "select * from Task";
    for (int round = 0; round < roundCount; ++round) {
        // a comes from the local gateway, b from the web gateway, and c is the XML read back from
        // a.
        Recordset a, b;
        QElapsedTimer t;
        t.start();
        local.openRecordset(a, sql);
        const double localOpen = ms(t);
        t.restart();
        const QByteArray xml = RowsetXml::write(a);
        const double writeXml = ms(t);
        t.restart();
        Recordset c;
        RowsetXml::read(xml, c);
        const double readXml = ms(t);
        t.restart();
        // When compress gives no result, the uncompressed size is printed in place of the gzip
        // size.
        const auto packed = GzipAnswer::compress(xml);
        const double gzipMs = ms(t);
        out << QStringLiteral("  xml %1 bytes: write %2 ms, read %3 ms; gzip %4 bytes in %5 ms\n")
                   .arg(xml.size())
                   .arg(writeXml, 0, 'f', 1)
                   .arg(readXml, 0, 'f', 1)
                   .arg(packed ? qsizetype(packed->size()) : xml.size())
                   .arg(gzipMs, 0, 'f', 1);
        // Each round adds 1 again to the first 1000 rows of the same tasks, so every save has real
        // changes.
        changeAll(a, 1000);
        t.restart();
        local.saveRecordset(a);
        const double localSave = ms(t);
        t.restart();
        web.openRecordset(b, sql);
        const double webOpen = ms(t);
        changeAll(b, 1000);
        t.restart();
        const DataStatus s = web.saveRecordset(b);
        const double webSave = ms(t);
        // The xN figures are web time divided by local time; for example, 30 ms web against 10 ms
        // local prints x3.00.
        out << QStringLiteral("round %1: open 10000 rows local %2 ms, web %3 ms (x%4); save 1000 rows local %5 ms, web %6 ms (x%7)%8\n")
                   .arg(round)
                   .arg(localOpen, 0, 'f', 1)
                   .arg(webOpen, 0, 'f', 1)
                   .arg(webOpen / localOpen, 0, 'f', 2)
                   .arg(localSave, 0, 'f', 1)
                   .arg(webSave, 0, 'f', 1)
                   .arg(webSave / localSave, 0, 'f', 2)
                   .arg(s ? QString() : " FAILED: " + s.description);
        out.flush();
    }

    // 20 clients at once, 50 new rows each.
    if (clientCount <= 0) {
        server.stop();
        serving.join();
        return 0;
    }
    std::atomic<int> failures{0};
    QElapsedTimer t;
    t.start();
    std::vector<std::thread> clients;
    for (int c = 0; c < clientCount; ++c) {
        // c is captured by value because the loop variable changes; everything else, including the
        // atomic failure counter, is shared by reference.
        clients.emplace_back([&, c] {
            HttpWebBackend client;
            if (!client.logon(base, "admin", "bench").accepted) {
                ++failures;
                return;
            }
            for (int i = 0; i < 50; ++i) {
                Recordset rs;
                // PKey = 0 is queried to get a rowset with Person's columns to which addNew
                // appends one new row.
                if (!client.open(rs, base, "select * from Person where PKey = 0")) {
                    ++failures;
                    continue;
                }
                rs.addNew();
                rs.setValue("LastName", QStringLiteral("client %1 row %2").arg(c).arg(i));
                if (!client.save(rs, base))
                    ++failures;
            }
        });
    }
    for (auto &th : clients)
        th.join();
    const double concurrent = ms(t);
    Recordset count;
    // The count is read through the local gateway once all client threads have joined; the
    // expected figure is clientCount × 50.
    local.openRecordset(count, "select count(*) as n from Person");
    out << QStringLiteral("%1 clients x 50 saves: %2 ms, %3 failures, %4 rows found (expected %5)\n")
               .arg(clientCount)
               .arg(concurrent, 0, 'f', 0)
               .arg(failures.load())
               .arg(count.value(0).toInt())
               .arg(clientCount * 50);
    // The server is stopped before joining its thread, since serve() returns only after stop.
    server.stop();
    serving.join();
    return 0;
}
