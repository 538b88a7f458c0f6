// bench_live_latency [COUNT]: COUNT changes (default 100) committed one at a
// time on connection A, each timed until a change source on connection B
// reports it; prints the median and the largest delay per engine. SQLite
// always; PostgreSQL when TESSARINE_PG_HOST names a test server.
#include "EngineDatabases.h"

#include "core/live/ChangeLogTable.h"
#include "core/live/PostgresChangeSource.h"
#include "core/live/SqliteChangeSource.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QTextStream>
#include <QTimer>

#include <algorithm>

using namespace tess;

namespace {

// Milliseconds from each commit to its arrival; empty on a failure.
QVector<double> measure(DataGateway &writer, ChangeSource &source, int count)
{
    QSqlDatabase db = writer.database();
    QSqlQuery q(db);
    q.exec(QStringLiteral("insert into Company (CompanyName) values ('Bench')"));
    q.exec(QStringLiteral("select max(PKey) from Company"));
    q.next();
    const qint64 key = q.value(0).toLongLong();
    q.finish();

    qint64 waitingFor = 0;
    QElapsedTimer clock;
    QEventLoop loop;
    QVector<double> delays;
    QObject::connect(&source, &ChangeSource::arrived, &loop, [&](const ChangeEntries &rows) {
        if (waitingFor && !rows.isEmpty() && rows.last().seq >= waitingFor) {
            delays << clock.nsecsElapsed() / 1e6;
            loop.quit();
        }
    });
    source.start(ChangeLogTable::lastSeq(db));
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, [&] { loop.exit(1); });
    for (int i = 0; i < count; ++i) {
        // Commits fall anywhere in a poll's interval, as a user's do.
        QTimer::singleShot(int(QRandomGenerator::global()->bounded(50, 250)), &loop, &QEventLoop::quit);
        loop.exec();
        QSqlQuery update(db);
        update.prepare(QStringLiteral("update Company set CompanyName = ? where PKey = ?"));
        update.addBindValue(QStringLiteral("Bench %1").arg(i));
        update.addBindValue(key);
        clock.start();
        if (!update.exec())
            return {};
        waitingFor = ChangeLogTable::lastSeq(db);
        timeout.start(5000);
        if (loop.exec() != 0)
            return {};
        timeout.stop();
        waitingFor = 0;
    }
    source.stop();
    return delays;
}

void report(QTextStream &out, const QString &label, QVector<double> delays)
{
    if (delays.isEmpty()) {
        out << label << ": failed\n";
        return;
    }
    std::sort(delays.begin(), delays.end());
    out << label << ": " << delays.size() << " changes, median " << QString::number(delays[delays.size() / 2], 'f', 1)
        << " ms, max " << QString::number(delays.last(), 'f', 1) << " ms\n";
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100;
    QTextStream out(stdout);
    EngineDatabases dbs;
    if (const QString error = dbs.create(QStringLiteral("bench_live")); !error.isEmpty()) {
        out << error << '\n';
        return 1;
    }
    {
        auto writer = EngineDatabases::gateway(dbs.sqlite);
        SqliteChangeSource source(dbs.sqlite.database);
        report(out, QStringLiteral("SQLite (data_version poll every 200 ms)"), measure(*writer, source, count));
    }
    if (!dbs.pg.database.isEmpty()) {
        auto writer = EngineDatabases::gateway(dbs.pg);
        PostgresChangeSource source(dbs.pg);
        report(out, QStringLiteral("PostgreSQL (LISTEN/NOTIFY)"), measure(*writer, source, count));
    }
    dbs.drop();
    return 0;
}
