// From a putdata on one workstation to the change arriving at another's
// source (WebChangeSource's `arrived`), through the web database server
// on a SQLite file: median and max of 100 saves, each timed from the start
// of its putdata request (the commit happens inside it) to the arrival.
// The saves are --pause-ms apart (the server gathers writes that follow an
// answer closely for a moment: a save inside that gap waits for it).
//
//   bench-webdb-changes [--saves 100] [--pause-ms 300]
#include "BenchRows.h"
#include "server/WebDbServer.h"
#include "core/data/DataGateway.h"
#include "core/data/web/HttpWebBackend.h"
#include "core/data/web/WebChangeSource.h"
#include "core/schema/Schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <thread>

using namespace tess;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    int saves = 100;
    const QStringList args = app.arguments();
    int pauseMs = 300;
    if (const qsizetype i = args.indexOf(QStringLiteral("--saves")); i > 0 && i + 1 < args.size())
        saves = args[i + 1].toInt();
    if (const qsizetype i = args.indexOf(QStringLiteral("--pause-ms")); i > 0 && i + 1 < args.size())
        pauseMs = args[i + 1].toInt();
    DataGateway::setDefaultSchemaHooks(Schema::columnType, Schema::canonicalColumnName);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("changes.db"));
    if (!Schema::createSqliteFile(path))
        return 1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("setup"));
        db.setDatabaseName(path);
        if (!db.open())
            return 1;
        bench::fillBenchRows(db, 10);
        db.close();
        db = QSqlDatabase();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("setup"));

    WebDbConfig config;
    config.port = 0;
    config.database = {QStringLiteral("1"), path, {}, {}, {}};
    WebDbServer server(config);
    if (const QString bound = server.bind(); !bound.isEmpty()) {
        out << bound << "\n";
        return 1;
    }
    std::thread serving([&] { server.serve(); });
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(server.port());

    auto writer = std::make_shared<HttpWebBackend>();
    auto listener = std::make_shared<HttpWebBackend>();
    if (!writer->logon(base, QStringLiteral("admin"), QStringLiteral("bench")).accepted
        || !listener->logon(base, QStringLiteral("admin"), QStringLiteral("bench")).accepted) {
        out << "logon failed\n";
        return 1;
    }
    WebChangeSource source(listener, base);
    QElapsedTimer clock;
    clock.start();
    qint64 arrivedAt = -1;
    QObject::connect(&source, &ChangeSource::arrived, [&](const ChangeEntries &) { arrivedAt = clock.nsecsElapsed(); });
    source.start(-1);
    // The source has asked where the log stands and waits.
    while (source.lastSeen() < 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QEventLoop settle;
    QTimer::singleShot(300, &settle, &QEventLoop::quit);
    settle.exec();

    std::vector<double> ms;
    for (int i = 0; i < saves; ++i) {
        Recordset rs;
        if (!writer->open(rs, base, QStringLiteral("select * from Task where PKey = (select min(PKey) from Task)"))) {
            out << "read failed\n";
            break;
        }
        rs.setValue(QStringLiteral("TskName"), QStringLiteral("saved %1").arg(i));
        arrivedAt = -1;
        const qint64 started = clock.nsecsElapsed();
        if (!writer->save(rs, base)) {
            out << "save failed\n";
            break;
        }
        QElapsedTimer waited;
        waited.start();
        while (arrivedAt < 0 && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        if (arrivedAt < 0) {
            out << "a change did not arrive\n";
            break;
        }
        ms.push_back(double(arrivedAt - started) / 1e6);
        QEventLoop pause;
        QTimer::singleShot(pauseMs, &pause, &QEventLoop::quit);
        pause.exec();
    }
    source.stop();
    server.stop();
    serving.join();
    if (ms.empty())
        return 1;
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    out << QStringLiteral("%1 saves %2 ms apart, putdata start to arrived ms: median %3, max %4\n")
               .arg(sorted.size())
               .arg(pauseMs)
               .arg(sorted[sorted.size() / 2], 0, 'f', 1)
               .arg(sorted.back(), 0, 'f', 1);
    return sorted.size() == size_t(saves) ? 0 : 1;
}
