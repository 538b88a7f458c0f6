// Measures the list window at 100,000 rows: the bare query through the
// gateway, node click to a filled and painted grid, a header sort, Find of
// a value in the last row, and the process's peak memory.
//
//   QT_QPA_PLATFORM=offscreen bench_lists [rows]
#include "core/app/settings/ProgramFolder.h"
#include "core/app/settings/Settings.h"
#include "core/data/DataGateway.h"
#include "core/data/Recordset.h"
#include "ui/lists/ListTableModel.h"
#include "ui/lists/ListWindowHooks.h"
#include "core/lists/RowOrder.h"
#include "ui/lists/ListWindow.h"
#include "core/schema/Schema.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

#include <sys/resource.h>
#include <time.h>

using namespace tess;

namespace {

// Shared stdout stream for fail and for the report printed by measure; each Qt::endl also flushes
// it, so lines appear even if the process later ends through fail.
QTextStream out(stdout);

// Prints the message and ends the process with status 1 through std::exit, which skips the
// destructors of main's local objects, so the temporary folder and open windows are not torn down.
void fail(const QString &what)
{
    out << "error: " << what << Qt::endl;
    std::exit(1);
}

// Fills the empty schema file with one group, one project and `rows` persons and tasks, through
// its own connection named "bench-fill", so it shares no connection with the gateway that measure
// times.
void fill(const QString &path, int rows)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-fill"));
    db.setDatabaseName(path);
    if (!db.open())
        fail(db.lastError().text());
    {
        // One transaction around every insert: without it SQLite commits each of the 200,000
        // inserts on its own, which would dominate the fill time.
        db.transaction();
        QSqlQuery q(db);
        q.exec(QStringLiteral("insert into PersonGroup (GroupID, GroupName, Parent, Code) values (1, 'All', 0, 1)"));
        q.exec(QStringLiteral("insert into Project (PKey, ProjectName, Parent, Categories) values (1, 'Big', 0, 0)"));
        // Prepared once and re-bound for each row: each addBindValue fills the next question mark
        // in order, and exec uses the values bound since the last exec.
        q.prepare(QStringLiteral("insert into Person (PKey, FirstName, MiddleName, LastName, Phone, Categories) "
                                 "values (?, ?, ?, ?, ?, 1)"));
        // With rows of zero neither loop runs, so the modulo by rows below is never reached.
        for (int i = 1; i <= rows; ++i) {
            q.addBindValue(i);
            q.addBindValue(QStringLiteral("First%1").arg(i));
            q.addBindValue(QStringLiteral("M"));
            // Last names are scrambled so that a sort on them reorders the grid: row 1 gets
            // Last7919 and row 2 Last15838; at 100,000 rows, which share no factor with 7919, the
            // names are a permutation of Last0 to Last99999.
            q.addBindValue(QStringLiteral("Last%1").arg((i * 7919) % rows));
            // The row number is padded to six digits with zeros: row 42 gets 555-000042.
            q.addBindValue(QStringLiteral("555-%1").arg(i, 6, 10, QLatin1Char('0')));
            if (!q.exec())
                fail(q.lastError().text());
        }
        QSqlQuery t(db);
        t.prepare(QStringLiteral("insert into Task (PKey, TskName, Project, StartDate, DeliveryDate, Duration, "
                                 "EstimateCost, Categories) values (?, ?, 1, ?, ?, 3, ?, 0)"));
        // Start dates cycle over 700 days after base and each delivery is three days later, so row
        // 701 gets the same dates as row 1.
        const QDateTime base(QDate(2024, 1, 1), QTime(9, 0));
        for (int i = 1; i <= rows; ++i) {
            t.addBindValue(i);
            t.addBindValue(QStringLiteral("Task %1").arg(i));
            t.addBindValue(Schema::sqliteDateTime(base.addDays(i % 700)));
            t.addBindValue(Schema::sqliteDateTime(base.addDays(i % 700 + 3)));
            // Estimate costs cycle from 0 to 1498.5 in steps of 1.5.
            t.addBindValue(double(i % 1000) * 1.5);
            if (!t.exec())
                fail(t.lastError().text());
        }
        db.commit();
    }
    db.close();
    // The local handle is released before removeDatabase; while any handle to the connection is
    // alive, Qt warns that it is still in use.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bench-fill"));
}

// CPU time of this thread: on a shared, busy machine the wall clock also
// counts the time spent waiting for a core.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    // Seconds and nanoseconds become milliseconds: 2 s and 500,000 ns give 2000.5 ms.
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Peak resident memory of the whole process so far, including the fill; on Linux ru_maxrss is in
// kilobytes, so the division gives whole megabytes, rounded down.
long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// The foundation benchmark's "bare query": a forward-only QSqlQuery that
// reads every value of every row, without the gateway.
double sqlQueryMs(const QString &path, const QString &sql)
{
    // Best of three runs; the huge start value lets the first run always set it.
    double best = 1e12;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-bare"));
        db.setDatabaseName(path);
        if (!db.open())
            fail(db.lastError().text());
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer timer;
            timer.start();
            QSqlQuery q(db);
            // Forward-only lets the driver skip keeping rows that were already read for scrolling
            // back.
            q.setForwardOnly(true);
            if (!q.exec(sql))
                fail(q.lastError().text());
            const int cols = q.record().count();
            // Counts non-null values only so that every value is actually fetched; the sum is
            // never printed.
            qint64 sink = 0;
            while (q.next()) {
                for (int c = 0; c < cols; ++c)
                    sink += q.value(c).isNull() ? 0 : 1;
            }
            best = std::min(best, timer.nsecsElapsed() / 1e6);
        }
        db.close();
    }
    // Called after the block so that db, the last handle to the connection, has already been
    // destroyed.
    QSqlDatabase::removeDatabase(QStringLiteral("bench-bare"));
    return best;
}

// Times one openRecordset into a fresh Recordset and aborts on failure; the return value is
// computed before rs is destroyed, so freeing the rows is not counted.
double bareQuery(DataGateway &gateway, const QString &sql)
{
    QElapsedTimer timer;
    timer.start();
    Recordset rs;
    const DataStatus st = gateway.openRecordset(rs, sql);
    if (!st)
        fail(st.description);
    return timer.nsecsElapsed() / 1e6;
}

void measure(DataGateway &gateway, const QString &path, const QString &kind, const QString &node,
             const QString &bareSql, int sortColumn)
{
    const double sqlOnly = sqlQueryMs(path, bareSql);
    // Warm the file cache first, then take the better of two runs.
    bareQuery(gateway, bareSql);
    // CPU time spans both calls and is halved to a per-call average, while the wall time keeps the
    // faster of the two.
    double bareCpu = threadCpuMs();
    const double bare = std::min(bareQuery(gateway, bareSql), bareQuery(gateway, bareSql));
    bareCpu = (threadCpuMs() - bareCpu) / 2;

    ListWindow window;
    // The kind must name a known record kind, since the result of recordKindNamed is dereferenced
    // unchecked.
    window.setKind(*recordKindNamed(kind));
    window.resize(1200, 800);
    window.show();
    // Lets the first show and layout finish before any timing starts.
    QApplication::processEvents();

    QElapsedTimer timer;
    double click = 1e12;
    double clickCpu = 1e12;
    for (int run = 0; run < 2; ++run) {
        // Switching to node gr first makes the following selectNode a real change each run; wall
        // and CPU keep their own best, which can come from different runs.
        window.selectNode(QStringLiteral("gr"));
        timer.restart();
        const double cpu0 = threadCpuMs();
        window.selectNode(node);
        // repaint paints at once, unlike update, which would defer painting past the timer.
        window.grid()->viewport()->repaint();
        click = std::min(click, timer.nsecsElapsed() / 1e6);
        clickCpu = std::min(clickCpu, threadCpuMs() - cpu0);
    }
    const int rows = window.rowCount();

    timer.restart();
    const double sortCpu0 = threadCpuMs();
    // Times the sort with its repaint; the RowOrder call after it times ordering the window's
    // recordset on the same column, with no view work.
    window.sortByColumn(sortColumn);
    window.grid()->viewport()->repaint();
    const double sort = timer.nsecsElapsed() / 1e6;
    const double sortCpu = threadCpuMs() - sortCpu0;
    timer.restart();
    RowOrder::sorted(*window.recordset(), sortColumn, true);
    const double order = timer.nsecsElapsed() / 1e6;

    // The needle is column 1 of the last row and the search starts at row 1, so Find scans nearly
    // the whole grid; this needs at least one row.
    const QString needle = window.gridModel()->text(rows - 1, 1);
    window.setCurrentRow(1);
    timer.restart();
    const int found = window.findText(needle);
    window.grid()->viewport()->repaint();
    const double find = timer.nsecsElapsed() / 1e6;

    out << kind << ": " << rows << " rows" << Qt::endl
        << "  bare QSqlQuery        " << QString::number(sqlOnly, 'f', 1) << " ms" << Qt::endl
        << "  bare query (gateway)  " << QString::number(bare, 'f', 1) << " ms (cpu "
        << QString::number(bareCpu, 'f', 1) << ")" << Qt::endl
        << "  node click to painted " << QString::number(click, 'f', 1) << " ms ("
        << QString::number(click / bare, 'f', 2) << "x gateway, " << QString::number(click / sqlOnly, 'f', 2)
        << "x QSqlQuery; cpu " << QString::number(clickCpu, 'f', 1) << ")"
        << Qt::endl
        << "  header sort           " << QString::number(sort, 'f', 1) << " ms (cpu "
        << QString::number(sortCpu, 'f', 1) << "; ordering alone " << QString::number(order, 'f', 1) << " ms)"
        << Qt::endl
        << "  find in last row      " << QString::number(find, 'f', 1) << " ms (row " << found << ")" << Qt::endl;
    window.close();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // toInt gives 0 for text that is no number, so a bad argument fills no rows.
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTemporaryDir home;
    // The program folder is the temporary folder, which is removed when home is destroyed at the
    // end of main.
    ProgramFolder::setPath(home.path());
    const QString path = home.filePath(QStringLiteral("bench.db"));
    const DataStatus created = Schema::createSqliteFile(path);
    if (!created)
        fail(created.description);
    QElapsedTimer timer;
    timer.start();
    fill(path, rows);
    out << "filled " << rows << " persons and tasks in " << timer.elapsed() << " ms" << Qt::endl;

    DataGateway gateway;
    gateway.setConnection({QStringLiteral("1"), path, {}, {}, {}});
    auto &env = ListEnvironment::instance();
    // The lambda holds the gateway by reference; this works because every window measure opens is
    // closed before main returns.
    env.gateway = [&gateway] { return &gateway; };

    writeSetting(QStringLiteral("TaskList"), QStringLiteral("GroupTask"), QStringLiteral("5"));
    // Remembered nodes point elsewhere, so that opening costs little and the
    // click is what is measured.
    measure(gateway, path, QStringLiteral("Person"), QStringLiteral("gr1"),
            QStringLiteral("select PKey , FirstName, MiddleName, LastName, Phone from PersonList  where Categories=1"), 3);
    measure(gateway, path, QStringLiteral("Task"), QStringLiteral("gr1"),
            QStringLiteral("select PKey , TskName, DeliveryDate, Duration, EstimateCost from TaskList  where Project=1"), 2);
    // The peak covers the whole run: the fill, both windows and every query.
    out << "peak memory " << peakMegabytes() << " MB" << Qt::endl;
    return 0;
}
