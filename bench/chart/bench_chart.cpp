// bench_chart [rows]: times the Gantt chart and the person time sheet over
// generated data in a temporary SQLite database (offscreen platform).
#include "core/app/settings/ProgramFolder.h"
#include "core/data/DataGateway.h"
#include "core/reports/Twips.h"
#include "core/reports/chart/ChartLoader.h"
#include "ui/reports/chart/ChartView.h"
#include "core/schema/Schema.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

using namespace tess;

namespace {

// Returns the number after key on the first matching line of /proc/self/status, e.g. "VmRSS:\t
// 51234 kB" gives 51234, in kilobytes as the kernel reports them. It returns 0 when the file
// cannot be opened, no line starts with key, or the first token is not a number, since toLong
// yields 0 then.
long residentKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// The machine the benchmark runs on is shared: time is this thread's CPU
// time, which waiting for a core does not inflate.
class CpuTimer
{
public:
    void start() { m_start = now(); }
    void restart() { start(); }
    double elapsedMs() const { return (now() - m_start) / 1e6; }

private:
    static double now()
    {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return double(ts.tv_sec) * 1e9 + double(ts.tv_nsec);
    }
    double m_start = 0;
};

QString dateText(const QDateTime &d) { return d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// Owns one temporary SQLite database. The directory is declared first, so it exists before the
// path is built and is removed only after the connection and gateway are destroyed. Each fixture
// in main passes a different name, so each gets its own connection.
struct Fixture {
    QTemporaryDir dir;
    QString path;
    QSqlDatabase db;
    DataGateway gateway;

    explicit Fixture(const QString &name)
    {
        ProgramFolder::setPath(dir.path());
        path = dir.filePath(name + QStringLiteral(".db"));
        if (!Schema::createSqliteFile(path))
            qFatal("schema");
        // The gateway, which the chart loader reads through, is pointed at the same file that the
        // fixture's own connection fills.
        gateway.setConnection({QStringLiteral("1"), path, {}, {}, {}, {}});
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.open();
    }
    // Aborts the whole benchmark on the first failed statement and prints the driver's error.
    void run(QSqlQuery &q)
    {
        if (!q.exec())
            qFatal("%s", qPrintable(q.lastError().text()));
    }
};

// Inserts tasks with keys 1..count, then links between random task keys, all in one transaction so
// SQLite commits once rather than once per row. days must exceed 30, because bounded needs a
// positive bound.
void addTasks(Fixture &f, int count, int links, int days)
{
    auto *rng = QRandomGenerator::global();
    f.db.transaction();
    QSqlQuery t(f.db);
    t.prepare(QStringLiteral("insert into Task (PKey, TskName, StartDate, DeliveryDate, PercentComplete, Categories) "
                             "values (?, ?, ?, ?, ?, 1)"));
    const QDateTime base(QDate(2024, 1, 1), QTime(8, 0));
    for (int i = 1; i <= count; ++i) {
        // Starts fall in the first days-30 days, between 8 and 16 o'clock. With days 730 the
        // latest start is day 699 and, at most 20 days on, the latest delivery is day 719, so
        // every task ends inside the span.
        const QDateTime start = base.addDays(rng->bounded(days - 30)).addSecs(3600 * rng->bounded(9));
        t.addBindValue(i);
        t.addBindValue(QStringLiteral("Task %1").arg(i));
        t.addBindValue(dateText(start));
        t.addBindValue(dateText(start.addDays(1 + rng->bounded(20))));
        t.addBindValue(rng->bounded(100));
        f.run(t);
    }
    QSqlQuery l(f.db);
    l.prepare(QStringLiteral("insert into Predecessor (TaskKey, PredTask, PredType, Lag) values (?, ?, ?, '0d')"));
    for (int i = 0; i < links; ++i) {
        l.addBindValue(1 + rng->bounded(count));
        l.addBindValue(1 + rng->bounded(count));
        l.addBindValue(1 + rng->bounded(4));
        f.run(l);
    }
    f.db.commit();
}

struct Timing {
    double buildMs = 0, firstPaintMs = 0, frameMs = 0, maxFrameMs = 0;
    long memoryKb = 0;
    int rows = 0, columns = 0;
    std::size_t segments = 0;
};

// The view is created, sized and shown before the timer starts, so window setup is not counted.
// Build time covers loading, the period, building the sheet and handing it to the view. Memory is
// the resident-set change across the whole call.
Timing measure(Fixture &f, ChartKind kind, const QString &where)
{
    Timing t;
    const long before = residentKb("VmRSS:");
    ChartView view;
    view.resize(1400, 900);
    view.show();
    const QFontMetrics metrics(view.font());
    // Measures text in the view's font and converts the widths to twips with 96 as the resolution,
    // so the loader sizes columns with the font the view paints with.
    const ChartTextWidth width = [metrics](const QString &s) { return pixelsToTwips(metrics.horizontalAdvance(s), 96); };
    CpuTimer timer;
    timer.start();
    ChartLoader loader(f.gateway, kind, where);
    std::optional<ChartPeriod> period;
    loader.period({}, &period);
    auto sheet = std::make_shared<ChartSheet>();
    loader.build(*period, false, QDate(2024, 6, 1), width, sheet.get());
    view.setSheet(sheet);
    t.buildMs = timer.elapsedMs();
    t.rows = sheet->dataRowCount();
    t.columns = sheet->columnCount();
    t.segments = sheet->segments().size();

    // One canvas, sized to the viewport, is reused for every render, so allocating it is never
    // timed.
    QImage canvas(view.viewport()->size(), QImage::Format_RGB32);
    timer.restart();
    view.viewport()->render(&canvas);
    t.firstPaintMs = timer.elapsedMs();

    // Scrolling down and across: one frame per step.
    const int frames = 200;
    double total = 0;
    for (int i = 0; i < frames; ++i) {
        // The vertical position moves evenly through i/200 of the range, while the horizontal one
        // takes (i*7)%200: i=1 gives 7/200 and i=29 gives 3/200. Because 7 and 200 share no
        // factor, the 200 frames visit every horizontal step once, in scattered order.
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() * i / frames);
        view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum() * ((i * 7) % frames) / frames);
        timer.restart();
        view.viewport()->render(&canvas);
        const double ms = timer.elapsedMs();
        total += ms;
        t.maxFrameMs = std::max(t.maxFrameMs, ms);
    }
    // The mean and the maximum are kept apart, since one slow frame would vanish in the mean.
    t.frameMs = total / frames;
    t.memoryKb = residentKb("VmRSS:") - before;
    return t;
}

void report(const char *what, const Timing &t)
{
    // Memory is printed in whole megabytes by integer division, so a change under 1024 kB shows as
    // 0. It can be negative when resident memory shrank.
    std::printf("%-46s (CPU time) rows %6d  columns %6d  arrows %6zu  build %8.1f ms  first paint %6.1f ms  "
                "frame avg %5.2f ms max %5.2f ms  memory +%ld MB\n",
                what, t.rows, t.columns, t.segments, t.buildMs, t.firstPaintMs, t.frameMs, t.maxFrameMs,
                t.memoryKb / 1024);
}

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication is built, so no display is needed; it overrides any value already in
    // the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int big = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;

    {
        // Each fixture lives in its own block, so its temporary directory is gone before the next
        // case is filled.
        Fixture f(QStringLiteral("gantt"));
        addTasks(f, 5000, 5000, 730);
        report("task Gantt: 5,000 tasks, 2 years, 5,000 links", measure(f, ChartKind::TaskGantt, QString()));
        QSqlQuery q(f.db);
        // The same data is measured again with one added task that spans decades beyond the rest.
        q.exec(QStringLiteral("insert into Task (PKey, TskName, StartDate, DeliveryDate, Categories) values "
                              "(999999, 'Forever', '1990-01-01 08:00:00', '2030-12-31 17:00:00', 1)"));
        report("  + one task 1990-2030", measure(f, ChartKind::TaskGantt, QString()));
    }
    {
        Fixture f(QStringLiteral("big"));
        addTasks(f, big, big, 730);
        report(qPrintable(QStringLiteral("task Gantt: %1 tasks, 2 years, %1 links").arg(big)),
               measure(f, ChartKind::TaskGantt, QString()));
    }
    {
        Fixture f(QStringLiteral("people"));
        auto *rng = QRandomGenerator::global();
        f.db.transaction();
        QSqlQuery p(f.db);
        p.prepare(QStringLiteral("insert into Person (PKey, FirstName, LastName, Categories) values (?, ?, ?, 1)"));
        for (int i = 1; i <= 300; ++i) {
            p.addBindValue(i);
            p.addBindValue(QStringLiteral("First%1").arg(i));
            p.addBindValue(QStringLiteral("Last%1").arg(i));
            f.run(p);
        }
        QSqlQuery t(f.db);
        t.prepare(QStringLiteral("insert into Task (PKey, TskName, Categories) values (?, ?, 1)"));
        for (int i = 1; i <= 10; ++i) {
            t.addBindValue(i);
            t.addBindValue(QStringLiteral("Task %1").arg(i));
            f.run(t);
        }
        QSqlQuery j(f.db);
        j.prepare(QStringLiteral("insert into PersonJob (PersonKey, TaskKey, DateFrom, DateTo, JobHours, EstJobHours) "
                                 "values (?, ?, ?, ?, ?, ?)"));
        const QDateTime base(QDate(2024, 1, 1), QTime(8, 0));
        for (int i = 0; i < 20000; ++i) {
            const QDateTime from = base.addDays(rng->bounded(360));
            // The person cycles through 1..300 with every record, while the task advances every
            // 300 records and wraps after 10: i=305 gives person 6 and task 2, and i=3000 returns
            // to task 1.
            j.addBindValue(1 + (i % 300));
            j.addBindValue(1 + (i / 300) % 10);
            j.addBindValue(dateText(from));
            // DateTo is 0 to 4 days after DateFrom, and both hour columns get 0..15.
            j.addBindValue(dateText(from.addDays(rng->bounded(5))));
            j.addBindValue(rng->bounded(16));
            j.addBindValue(rng->bounded(16));
            f.run(j);
        }
        f.db.commit();
        report("person sheet: 300 x 10 tasks, 20,000 records", measure(f, ChartKind::PersonSheet, QString()));
    }
    return 0;
}
