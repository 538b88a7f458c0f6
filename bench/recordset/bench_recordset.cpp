// Opening a 100,000-person list into a Recordset against reading the same
// SELECT with a bare forward-only QSqlQuery.
//
//   bench_recordset generate DB [--rows N]     a SQLite file with table Person and view PersonList
//   bench_recordset compare DB [--repeat R] [--sql TEXT]
//                                              both in turn, R times each; medians and their ratio
//   bench_recordset recordset DB [--repeat R] [--sql TEXT]   only the Recordset
//   bench_recordset query DB [--repeat R] [--sql TEXT]       only the bare query
//
// The default SELECT is "select PKey, FirstName, MiddleName, LastName,
// Phone from PersonList". Both sides keep one open connection across
// repeats; the bare query reads every value of every row.
#include "core/data/DataGateway.h"
#include "core/data/Recordset.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <vector>

using namespace tess;

namespace {

// Both streams are shared by every function in this file; QTextStream buffers its output and
// flushes it when it is destroyed at program exit.
QTextStream out(stdout);
QTextStream err(stderr);

const QString defaultSql = QStringLiteral("select PKey, FirstName, MiddleName, LastName, Phone from PersonList");

// Builds the file from nothing: the table and view are created, then `rows` persons are inserted
// in one transaction. It returns 1 on the first failed open, DDL statement or insert, and 0
// otherwise. A row count of zero or less leaves only the schema.
int generate(const QString &path, int rows)
{
    // The -wal and -shm files are removed along with the database, so no journal from an earlier
    // database is left beside the new file.
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("gen"));
        db.setDatabaseName(path);
        if (!db.open()) {
            err << db.lastError().text() << '\n';
            return 1;
        }
        QSqlQuery q(db);
        // The statements run in this order: journal mode first, then the table, then the view,
        // because the view selects from Person.
        const char *ddl[] = {
            "PRAGMA journal_mode = WAL",
            "create table Person (PKey INTEGER PRIMARY KEY AUTOINCREMENT, Title VARCHAR(255) COLLATE NOCASE, "
            "FirstName VARCHAR(255) COLLATE NOCASE, MiddleName VARCHAR(255) COLLATE NOCASE, "
            "LastName VARCHAR(255) COLLATE NOCASE, Fullname VARCHAR(255) COLLATE NOCASE, "
            "Phone VARCHAR(255) COLLATE NOCASE, EmailAddress VARCHAR(255) COLLATE NOCASE, Birthday DATETIME, "
            "HourlyRate DOUBLE, CompanyKey INTEGER, Categories INTEGER, cType INTEGER, UserRecord INTEGER)",
            "create view PersonList as select PKey, FirstName, MiddleName, LastName, Phone, Fullname, EmailAddress, "
            "Birthday, HourlyRate, CompanyKey from Person",
        };
        for (const char *s : ddl) {
            if (!q.exec(QLatin1String(s))) {
                err << q.lastError().text() << '\n';
                return 1;
            }
        }
        // The sizes of these pools must match the bounds passed to rng.bounded: 16 first names and
        // 14 last names.
        static const char *first[] = {"Anna", "Boris", "Clara", "David", "Elena", "Frank", "Greta", "Hugo", "Ida",
                                      "Jonas", "Katja", "Lars", "Mira", "Nils", "Olga", "Paul"};
        static const char *last[] = {"Andersen", "Becker", "Castillo", "Dubois", "Eriksen", "Fischer", "García",
                                     "Hoffmann", "Ivanova", "Jensen", "Kowalski", "Lindqvist", "Müller", "Novak"};
        // The fixed seed makes every run with the same row count produce the same data.
        QRandomGenerator rng(4817);
        // A single transaction around all inserts keeps SQLite from committing each row on its
        // own.
        db.transaction();
        q.prepare(QStringLiteral("insert into Person (Title, FirstName, MiddleName, LastName, Fullname, Phone, "
                                 "EmailAddress, Birthday, HourlyRate, CompanyKey, Categories, cType, UserRecord) "
                                 "values (?,?,?,?,?,?,?,?,?,?,?,?,?)"));
        for (int i = 0; i < rows; ++i) {
            const QString f = QString::fromUtf8(first[rng.bounded(16)]);
            // The last name gets the suffix i % 997, so row 1000 gets suffix 3 and names repeat
            // every 997 rows within each base name.
            const QString l = QString::fromUtf8(last[rng.bounded(14)]) + QString::number(i % 997);
            const QString m = i % 3 ? QString() : QStringLiteral("M.");
            q.addBindValue(i % 2 ? QStringLiteral("Mr.") : QStringLiteral("Ms."));
            q.addBindValue(f);
            q.addBindValue(m.isEmpty() ? QVariant() : QVariant(m));
            q.addBindValue(l);
            q.addBindValue(f + QLatin1Char(' ') + l);
            // The number part is 1000000 + bounded(8999999), which is 1000000 to 9999998, so it
            // always has seven digits.
            q.addBindValue(QStringLiteral("+49 30 %1").arg(1000000 + rng.bounded(8999999)));
            q.addBindValue(f.toLower() + QLatin1Char('.') + l.toLower() + QStringLiteral("@example.test"));
            // The year runs from 1950 to 1999 and month and day are zero-padded. Capping the day
            // at 28 makes every month valid, for example "1973-02-28 00:00:00".
            q.addBindValue(QStringLiteral("19%1-%2-%3 00:00:00")
                               .arg(50 + rng.bounded(50))
                               .arg(1 + rng.bounded(12), 2, 10, QLatin1Char('0'))
                               .arg(1 + rng.bounded(28), 2, 10, QLatin1Char('0')));
            // bounded(8000)/100 gives 0.00 to 79.99, so the hourly rate lies between 20.00 and
            // 99.99.
            q.addBindValue(20.0 + rng.bounded(8000) / 100.0);
            q.addBindValue(rng.bounded(5000));
            q.addBindValue(rng.bounded(20));
            q.addBindValue(rng.bounded(5));
            q.addBindValue(1);
            if (!q.exec()) {
                err << q.lastError().text() << '\n';
                return 1;
            }
        }
        db.commit();
        // After the commit, a truncating checkpoint copies the WAL into the main file and empties
        // the WAL, so the database file holds all rows on its own.
        q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("gen"));
    out << "generated " << rows << " persons in " << path << '\n';
    return 0;
}

// A default Result (0 rows, 0 ms) is what the run functions return on failure; main's exit code
// checks rows.
struct Result {
    qint64 rows = 0;
    double ms = 0;    // wall clock
    double cpuMs = 0; // this thread's processor time (steadier on a busy machine)
};

// The result is in milliseconds of processor time used by the calling thread. Only differences
// between two calls are used.
double cpuNow()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// This holds the close time of the latest runRecordset call, which Result has no field for. main
// reads it right after each call.
double g_lastCloseMs = 0;

// Wall and CPU time cover constructing the Recordset and openRecordset only. Closing it is timed
// separately into g_lastCloseMs.
Result runRecordset(DataGateway &g, const QString &sql)
{
    QElapsedTimer t;
    const double cpu0 = cpuNow();
    t.start();
    Recordset rs;
    const DataStatus st = g.openRecordset(rs, sql);
    // Both clocks are read before the status check and recordCount, so neither the check nor the
    // count is part of the open time.
    const double ms = t.nsecsElapsed() / 1e6;
    const double cpu = cpuNow() - cpu0;
    if (!st) {
        err << "open failed: " << st.description << '\n';
        return {};
    }
    // The row count is taken before close, since close frees the rows.
    const qint64 rows = rs.recordCount();
    t.restart();
    rs.close(); // freeing the rows, reported apart
    g_lastCloseMs = t.nsecsElapsed() / 1e6;
    return {rows, ms, cpu};
}

// The comparison side: it executes forward-only and converts every column of every row to a
// QVariant. Its time covers exec through the last row.
Result runQuery(QSqlDatabase &db, const QString &sql)
{
    QElapsedTimer t;
    const double cpu0 = cpuNow();
    t.start();
    QSqlQuery q(db);
    // In forward-only mode the driver does not have to keep rows already passed for backward
    // navigation.
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
        err << q.lastError().text() << '\n';
        return {};
    }
    // The column count is read once from the result's record after exec, and the inner loop uses
    // it for every row.
    const int n = q.record().count();
    qint64 rows = 0;
    qsizetype checksum = 0;
    while (q.next()) {
        for (int i = 0; i < n; ++i) {
            const QVariant v = q.value(i);
            // Each value is inspected, so every row and column is actually fetched and converted.
            checksum += v.isNull() ? 0 : 1;
        }
        ++rows;
    }
    const double ms = t.nsecsElapsed() / 1e6;
    const double cpu = cpuNow() - cpu0;
    if (checksum < 0)
        err << checksum;
    return {rows, ms, cpu};
}

// The vector is taken by value, so sorting leaves the caller's order alone. An even count averages
// the two middle values: {3,1,4,2} sorts to 1,2,3,4 and gives (2+3)/2 = 2.5. Empty input gives 0.
double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Both the mode and the database path are required; with fewer arguments the program exits
    // with 2.
    if (args.size() < 3) {
        err << "usage: bench_recordset generate|compare|recordset|query DB [--rows N] [--repeat R] [--sql TEXT]\n";
        return 2;
    }
    const QString mode = args[1];
    const QString path = args[2];
    // Without options the program uses 100000 rows for generate and 9 repeats.
    int rows = 100000, repeat = 9;
    QString sql = defaultSql;
    // Options are read in flag/value pairs from index 3. A trailing flag without a value is
    // ignored, and an unknown flag skips its following argument. --repeat is raised to at least 1,
    // while --rows is taken as toInt gives it, which is 0 for non-numbers.
    for (int i = 3; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--rows")
            rows = args[i + 1].toInt();
        else if (args[i] == u"--repeat")
            repeat = qMax(1, args[i + 1].toInt());
        else if (args[i] == u"--sql")
            sql = args[i + 1];
    }
    // generate returns here, before either benchmark connection is opened.
    if (mode == u"generate")
        return generate(path, rows);

    DataGateway g;
    ConnectionSettings s;
    s.kind = QStringLiteral("1");
    s.database = path;
    g.setConnection(s);
    // Both connections are open before anything is timed.
    DataStatus opened;
    // database(&opened) opens the gateway's connection now, so connecting is not part of the first
    // timed repeat.
    if (!g.database(&opened).isOpen()) {
        err << opened.description << '\n';
        return 1;
    }
    // A second, separately named connection to the same file serves the bare query.
    QSqlDatabase bare = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare"));
    bare.setDatabaseName(path);
    if (!bare.open()) {
        err << bare.lastError().text() << '\n';
        return 1;
    }
    std::vector<double> rsTimes, qTimes, closeTimes, rsCpu, qCpu;
    qint64 rsRows = 0, qRows = 0;
    // In compare mode each repeat runs the Recordset first and the bare query right after it. The
    // row counts are overwritten on each repeat, so the last repeat's counts are reported.
    for (int r = 0; r < repeat; ++r) {
        if (mode == u"compare" || mode == u"recordset") {
            const Result res = runRecordset(g, sql);
            rsRows = res.rows;
            rsTimes.push_back(res.ms);
            rsCpu.push_back(res.cpuMs);
            closeTimes.push_back(g_lastCloseMs);
        }
        if (mode == u"compare" || mode == u"query") {
            const Result res = runQuery(bare, sql);
            qRows = res.rows;
            qTimes.push_back(res.ms);
            qCpu.push_back(res.cpuMs);
        }
    }
    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(1);
    out << "SELECT: " << sql << '\n';
    // A side that did not run in this mode has an empty vector and prints no line; the minimum is
    // printed next to the median.
    if (!rsTimes.empty())
        out << "Recordset (DataGateway::openRecordset): " << rsRows << " rows, median " << median(rsTimes)
            << " ms wall, " << median(rsCpu) << " ms CPU; min " << *std::min_element(rsTimes.begin(), rsTimes.end())
            << " ms wall over " << rsTimes.size() << " runs (closing it afterwards: median " << median(closeTimes)
            << " ms)\n";
    if (!qTimes.empty())
        out << "bare QSqlQuery (forward-only, every value): " << qRows << " rows, median " << median(qTimes)
            << " ms wall, " << median(qCpu) << " ms CPU; min " << *std::min_element(qTimes.begin(), qTimes.end())
            << " ms wall over " << qTimes.size() << " runs\n";
    if (!rsTimes.empty() && !qTimes.empty()) {
        out.setRealNumberPrecision(2);
        // A value above 1 means the Recordset is slower; for example, medians of 120 ms and 40 ms
        // print 3.00.
        out << "ratio Recordset / bare query (medians): " << median(rsTimes) / median(qTimes) << " wall, "
            << median(rsCpu) / median(qCpu) << " CPU\n";
    }
    // The exit code is 0 only when each side that ran returned rows in its last repeat; a side
    // that did not run counts as passing.
    return (rsTimes.empty() || rsRows > 0) && (qTimes.empty() || qRows > 0) ? 0 : 1;
}
