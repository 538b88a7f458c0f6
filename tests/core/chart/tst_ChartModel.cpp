// Bars, arrow routes, time-sheet cells, balances, totals, paging and the
// preview's rules, without widgets.
#include "core/reports/chart/BalanceSheet.h"
#include "core/reports/chart/ChartPageLayout.h"
#include "core/reports/chart/CriticalPath.h"
#include "core/reports/chart/GanttChart.h"
#include "core/reports/chart/GanttRoutes.h"
#include "core/reports/chart/PersonSheet.h"
#include "core/reports/chart/PreviewMath.h"

#include <QtTest>

using namespace tess;
using Seg = ChartSegment;
using Arrow = ChartSegment::Arrow;

// Registered so that QFETCH can carry segment and link vectors as test columns.
Q_DECLARE_METATYPE(std::vector<tess::ChartSegment>)
Q_DECLARE_METATYPE(std::vector<tess::GanttLink>)

namespace {
// At 100 per character, widths stay predictable: "WW" is 200.
const ChartTextWidth kWidth = [](const QString &text) { return int(text.size()) * 100; };
// Builds whole-hour times in 2024.
QDateTime at(int month, int day, int hour = 0) { return QDateTime(QDate(2024, month, day), QTime(hour, 0)); }
// Wednesday 1 May to Friday 31 May 2024.
const ChartPeriod kMay{QDate(2024, 5, 1), QDate(2024, 5, 31)};

// Shorthands for expected segments. h is a horizontal run at height y between two x values, v is a
// vertical run at x between two heights, and a sets the segment's arrow.
Seg h(double y, double from, double to, Arrow a = Arrow::None) { return {true, y, from, to, a}; }
Seg v(double x, double from, double to, Arrow a = Arrow::None) { return {false, x, from, to, a}; }
} // namespace

namespace QTest {
// Gives a printable form of a route, one H or V entry per segment with its position, span and
// arrow number. qstrdup hands QTest the heap copy that it frees itself.
template <> char *toString(const std::vector<tess::ChartSegment> &route)
{
    QString text;
    for (const auto &s : route)
        text += QStringLiteral("%1(%2: %3..%4 %5) ")
                    .arg(s.horizontal ? "H" : "V")
                    .arg(s.at)
                    .arg(s.from)
                    .arg(s.to)
                    .arg(int(s.arrow));
    return qstrdup(qPrintable(text));
}
} // namespace QTest

// Drives the chart model functions with hand-made records, so no database or widgets are involved.
class tst_ChartModel : public QObject
{
    Q_OBJECT

private slots:
    void barPositions_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("finish");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<bool>("milestone");
        // Positions are days from the period start, with hours as fractions: 2 May 06:00 is 1 +
        // 6/24 = 1.25, and 4 May 18:00 is 3.75.
        QTest::newRow("hour fractions") << at(5, 2, 6) << at(5, 4, 18) << 1.25 << 3.75 << false;
        // A start before the period is clamped to 0.
        QTest::newRow("start before the period") << at(4, 20, 12) << at(5, 3) << 0.0 << 2.0 << false;
        // A finish past the period stops at 22:00 of its last day, 29 + 1 + 22/24. A finish inside
        // the last day keeps its own hour.
        QTest::newRow("beyond the end: 22:00 of the last day")
            << at(5, 30) << at(6, 5) << 29.0 << 30.0 + 22.0 / 24 << false;
        QTest::newRow("ending on the last day stays") << at(5, 30) << at(5, 31, 23) << 29.0 << 30.0 + 23.0 / 24 << false;
        // Equal start and finish give a zero-length milestone at 3 May 12:00, which is 2.5.
        QTest::newRow("no length: a milestone") << at(5, 3, 12) << at(5, 3, 12) << 2.5 << 2.5 << true;
    }
    void barPositions()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, finish);
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(bool, milestone);
        const auto bar = ganttBar(kMay, start, finish, 40);
        QVERIFY(bar);
        QCOMPARE(bar->from, from);
        QCOMPARE(bar->to, to);
        QCOMPARE(bar->percent, 40);
        QCOMPARE(bar->milestone, milestone);
    }

    void missingDatesDrawNoBar()
    {
        QVERIFY(!ganttBar(kMay, QDateTime(), at(5, 3), 0));
        // The undated record is still charted as a row, just without a bar.
        const ChartSheet sheet = buildGanttChart(ChartKind::TaskGantt, kMay, {{7, QDateTime(), at(5, 3), 0, "No start", {}}},
                                                 {}, kWidth);
        QCOMPARE(sheet.dataRowCount(), 1);
        QVERIFY(!sheet.bar(0));
    }

    void arrowRoutes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("p");
        QTest::addColumn<double>("pFrom");
        QTest::addColumn<double>("pTo");
        QTest::addColumn<int>("s");
        QTest::addColumn<double>("sFrom");
        QTest::addColumn<double>("sTo");
        // Routes use days across and rows down, and a bar on row r has its centre line at r + 0.5.
        QTest::addColumn<std::vector<Seg>>("route");
        // Finish to start, successor later and below: straight across, down.
        QTest::newRow("1 direct down") << 1 << 0 << 1.0 << 3.5 << 2 << 5.5 << 8.5
                                       << std::vector<Seg>{h(0.5, 3.5, 5.5), v(5.5, 0.5, 2.25, Arrow::Down)};
        // Going up, the arrow ends at 0.75 of the successor's row instead of 0.25.
        QTest::newRow("1 direct up") << 1 << 3 << 1.0 << 3.5 << 1 << 5.5 << 8.5
                                     << std::vector<Seg>{h(3.5, 3.5, 5.5), v(5.5, 3.5, 1.75, Arrow::Up)};
        // The successor starts before the predecessor ends: round the row's edge.
        QTest::newRow("1 detour down") << 1 << 0 << 1.0 << 6.5 << 2 << 3.5 << 8.5
                                       << std::vector<Seg>{h(0.5, 6.5, 7.0), v(7.0, 0.5, 0.95), h(0.95, 7.0, 3.5),
                                                           v(3.5, 0.95, 2.25, Arrow::Down)};
        // A detour runs 0.5 past the predecessor's end, then along the predecessor row's lower
        // edge (0.95) or upper edge (0.05) back to the successor's start, then on to it.
        QTest::newRow("1 detour up") << 1 << 2 << 1.0 << 6.5 << 0 << 3.5 << 8.5
                                     << std::vector<Seg>{h(2.5, 6.5, 7.0), v(7.0, 2.5, 2.05), h(2.05, 7.0, 3.5),
                                                         v(3.5, 2.05, 0.75, Arrow::Up)};
        // A target on a day's very start moves 0.2 into the day.
        QTest::newRow("1 target nudged") << 1 << 0 << 1.0 << 3.5 << 1 << 5.0 << 8.5
                                         << std::vector<Seg>{h(0.5, 3.5, 5.2), v(5.2, 0.5, 1.25, Arrow::Down)};
        // Type 2 links start to start. When the predecessor starts later, the route goes straight
        // left along its row and then down.
        QTest::newRow("2 direct (source after target)") << 2 << 0 << 4.5 << 6.5 << 1 << 2.5 << 8.5
                                          << std::vector<Seg>{h(0.5, 4.5, 2.5), v(2.5, 0.5, 1.25, Arrow::Down)};
        // When the predecessor starts earlier, the route steps 0.5 left of its start, runs down to
        // the successor's centre line and enters from the left.
        QTest::newRow("2 around the left") << 2 << 0 << 1.5 << 6.5 << 2 << 3.5 << 8.5
                                           << std::vector<Seg>{h(0.5, 1.5, 1.0), v(1.0, 0.5, 2.5),
                                                               h(2.5, 1.0, 3.5, Arrow::Right)};
        QTest::newRow("2 around the left, up") << 2 << 2 << 1.5 << 6.5 << 0 << 3.5 << 8.5
                                               << std::vector<Seg>{h(2.5, 1.5, 1.0), v(1.0, 2.5, 0.5),
                                                                   h(0.5, 1.0, 3.5, Arrow::Right)};
        // Type 3 links finish to finish, running straight across to the successor's end when that
        // end lies further right.
        QTest::newRow("3 direct down") << 3 << 0 << 1.0 << 3.5 << 1 << 2.0 << 6.5
                                       << std::vector<Seg>{h(0.5, 3.5, 6.5), v(6.5, 0.5, 1.25, Arrow::Down)};
        // Otherwise the route detours 0.5 right of the predecessor's end, here along the top edge
        // at 1.05 because the successor is above.
        QTest::newRow("3 detour up") << 3 << 1 << 1.0 << 7.5 << 0 << 2.0 << 6.5
                                     << std::vector<Seg>{h(1.5, 7.5, 8.0), v(8.0, 1.5, 1.05), h(1.05, 8.0, 6.5),
                                                         v(6.5, 1.05, 0.75, Arrow::Up)};
        // Type 4 links start to finish, running from the predecessor's start left to the
        // successor's end.
        QTest::newRow("4 direct down") << 4 << 0 << 5.5 << 7.5 << 1 << 1.0 << 3.5
                                       << std::vector<Seg>{h(0.5, 5.5, 3.5), v(3.5, 0.5, 1.25, Arrow::Down)};
        // With the successor's end to the right, the detour first steps 0.5 left, from 2.5 to 2.0.
        QTest::newRow("4 detour (to the left) down") << 4 << 0 << 2.5 << 7.5 << 1 << 1.0 << 5.5
                                                     << std::vector<Seg>{h(0.5, 2.5, 2.0), v(2.0, 0.5, 0.95),
                                                                         h(0.95, 2.0, 5.5), v(5.5, 0.95, 1.25, Arrow::Down)};
        // Any other type gives no route.
        QTest::newRow("unknown type") << 7 << 0 << 1.0 << 2.0 << 1 << 3.0 << 4.0 << std::vector<Seg>{};
    }
    void arrowRoutes()
    {
        QFETCH(int, type);
        QFETCH(int, p);
        QFETCH(double, pFrom);
        QFETCH(double, pTo);
        QFETCH(int, s);
        QFETCH(double, sFrom);
        QFETCH(double, sTo);
        QFETCH(std::vector<Seg>, route);
        // The bars carry only from and to; the row numbers p and s set the vertical positions.
        const auto got = ganttArrowRoute(type, p, ChartBar{pFrom, pTo}, s, ChartBar{sFrom, sTo});
        // Sizes are compared first so the indexed loop never reads past either vector.
        QCOMPARE(got.size(), route.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            QCOMPARE(got[i].horizontal, route[i].horizontal);
            QCOMPARE(got[i].at, route[i].at);
            QCOMPARE(got[i].from, route[i].from);
            QCOMPARE(got[i].to, route[i].to);
            QCOMPARE(int(got[i].arrow), int(route[i].arrow));
        }
    }

    void ganttCanvas()
    {
        // Only the Dig to Pour link joins two charted tasks; link 99 names a task that is not in
        // the list.
        std::vector<GanttRecord> tasks{{1, at(5, 2), at(5, 4), 50, "Dig", {}}, {2, at(5, 5), at(5, 9), 0, "Pour", {}},
                                       {3, at(5, 6), at(5, 7), 0, "Elsewhere", {}}};
        // Links to tasks not charted (99) are left out; the others are drawn.
        const ChartSheet sheet = buildGanttChart(ChartKind::TaskGantt, kMay, tasks, {{1, 2, 1}, {99, 2, 1}}, kWidth,
                                                 QLocale(QLocale::English));
        QCOMPARE(sheet.title, QStringLiteral("Task Gantt Chart"));
        // Columns 0 to 4 hold the record fields and the names, so the period's first day is column
        // 5, followed by one column per day of May.
        QCOMPARE(sheet.firstDayColumn, 5);
        QCOMPARE(sheet.columnCount(), 5 + 31);
        // Row 0 holds the month caption spanning its days and row 1 the day numbers. The English
        // locale fixes the month name.
        QCOMPARE(sheet.cell(0, 5).text, QStringLiteral("May-2024"));
        QVERIFY(sheet.continuesLeft(0, 6));
        QVERIFY(!sheet.continuesLeft(1, 6)); // one column a day
        QCOMPARE(sheet.cell(1, 5).text, QStringLiteral("01"));
        // Saturday 4 May is red, Friday 3 May is not.
        QCOMPARE(sheet.cell(1, 5 + 3).fore, ChartColor::Red);
        QCOMPARE(sheet.cell(1, 5 + 2).fore, ChartColor::Black);
        // A day column is as wide as "WW" plus 20 twips: 200 + 20.
        QCOMPARE(sheet.columns[5].width, 220); // "WW" + 20 twips
        QCOMPARE(sheet.cell(1, 4).text, QStringLiteral("Task Description"));
        QCOMPARE(sheet.cell(2, 4).text, QStringLiteral("Dig"));
        // The one link is a direct route: one horizontal on Dig's row and one vertical.
        QCOMPARE(sheet.segments().size(), std::size_t(2));
        QCOMPARE(sheet.horizontalsOn(0).size(), std::size_t(1));
        QCOMPARE(sheet.verticalsIn(4).size(), std::size_t(1)); // at 4.2: the successor's start, nudged

        const ChartSheet projects = buildGanttChart(ChartKind::ProjectGantt, kMay,
                                                    {{4, at(5, 1), at(5, 3), 0, "Roof", "House:Roof"}}, {}, kWidth);
        // The full name House:Roof is shown as :Roof, as with projects read from the database.
        QCOMPARE(projects.cell(2, 4).text, QStringLiteral(":Roof"));
        QCOMPARE(projects.cell(0, 4).text, QStringLiteral("Project Description"));
        // With no links passed, a project chart has no segments.
        QVERIFY(projects.segments().empty());
    }

    void criticalPathDecidesTheEnd_data()
    {
        QTest::addColumn<std::vector<GanttLink>>("links");
        QTest::addColumn<QList<qint64>>("path");
        // May: 1 A 1..3, 2 B 3..6, 3 C 1..8, 4 D 1..2, 5 E 2..3, 6 F 6..10.
        constexpr qint64 day = 24 * 60;
        // Lags are given in minutes, with day being 24 * 60. With no links, the critical path is
        // just the task finishing last, F on 10 May.
        QTest::newRow("no links: the last finish") << std::vector<GanttLink>{} << QList<qint64>{6};
        // A linked chain that ends at the last finish is critical from end to end.
        QTest::newRow("a chain to the end") << std::vector<GanttLink>{{1, 2, 1}, {2, 6, 1}} << QList<qint64>{1, 2, 6};
        // D then B and E; both before F: F follows B, the longer branch.
        QTest::newRow("diamond: the branch without float")
            << std::vector<GanttLink>{{4, 2, 1}, {4, 5, 1}, {2, 6, 1}, {5, 6, 1}} << QList<qint64>{2, 4, 6};
        // A's 3-day lag brings F's earliest start to 3 + 3 = 6 May, before C's finish on 8 May, so
        // C decides. With 6 days, A waits until 9 May and decides instead.
        QTest::newRow("lag: the longer task decides") << std::vector<GanttLink>{{1, 6, 1, 3 * day}, {3, 6, 1}}
                                                      << QList<qint64>{3, 6};
        QTest::newRow("lag: the waiting decides") << std::vector<GanttLink>{{1, 6, 1, 6 * day}, {3, 6, 1}}
                                                  << QList<qint64>{1, 6};
        // D starts on 1 May, and with a 5-day lag it reaches F's start on 6 May.
        QTest::newRow("start to start") << std::vector<GanttLink>{{4, 6, 2, 5 * day}} << QList<qint64>{4, 6};
        // The finish-to-finish and start-to-finish rows link F and C, and both end up on the path.
        QTest::newRow("finish to finish") << std::vector<GanttLink>{{6, 3, 3}} << QList<qint64>{3, 6};
        QTest::newRow("start to finish") << std::vector<GanttLink>{{6, 3, 4, 4 * day}} << QList<qint64>{3, 6};
        // A cycle leaves the whole path empty here.
        QTest::newRow("a cycle is left out") << std::vector<GanttLink>{{2, 6, 1}, {6, 2, 1}} << QList<qint64>{};
        // Key 99 names no task and kind 7 is unknown, so both links are ignored and F alone
        // remains.
        QTest::newRow("unknown tasks and kinds are left out")
            << std::vector<GanttLink>{{99, 3, 1}, {3, 6, 7}} << QList<qint64>{6};
    }
    void criticalPathDecidesTheEnd()
    {
        QFETCH(std::vector<GanttLink>, links);
        QFETCH(QList<qint64>, path);
        const std::vector<GanttRecord> tasks{{1, at(5, 1), at(5, 3), 0, "A", {}},  {2, at(5, 3), at(5, 6), 0, "B", {}},
                                             {3, at(5, 1), at(5, 8), 0, "C", {}},  {4, at(5, 1), at(5, 2), 0, "D", {}},
                                             {5, at(5, 2), at(5, 3), 0, "E", {}},  {6, at(5, 6), at(5, 10), 0, "F", {}}};
        // The result's order is not relied on; it is sorted before comparing.
        QList<qint64> got = criticalPath(tasks, links).values();
        std::sort(got.begin(), got.end());
        QCOMPARE(got, path);
        // On the chart the critical tasks' names are red, and a legend says so.
        const ChartSheet sheet = buildGanttChart(ChartKind::TaskGantt, kMay, tasks, links, kWidth);
        // Rows follow the order of tasks, so row r is checked against tasks[r].
        for (int r = 0; r < sheet.dataRowCount(); ++r)
            QCOMPARE(sheet.cell(r + 2, 4).fore == ChartColor::Red, path.contains(tasks[std::size_t(r)].key));
        QVERIFY(sheet.legend.contains(QStringLiteral("critical path")));
        QCOMPARE(sheet.legendColor, ChartColor::Red);
    }

    void personWorkSpread_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<double>("hours");
        QTest::addColumn<QList<QDate>>("days");
        QTest::addColumn<double>("perDay");
        // The hours are split evenly over the record's weekdays. Friday to Monday skips the
        // weekend, giving 10 / 2 = 5.
        QTest::newRow("Friday to Monday: the two weekdays")
            << QDate(2024, 5, 3) << QDate(2024, 5, 6) << 10.0 << QList<QDate>{QDate(2024, 5, 3), QDate(2024, 5, 6)} << 5.0;
        // Dates given in reverse order give the same shares as the forward range.
        QTest::newRow("reversed dates") << QDate(2024, 5, 6) << QDate(2024, 5, 3) << 10.0
                                        << QList<QDate>{QDate(2024, 5, 3), QDate(2024, 5, 6)} << 5.0;
        // A record made only of weekend days keeps its hours on those days, 6 / 2 = 3.
        QTest::newRow("weekend only keeps its hours")
            << QDate(2024, 5, 4) << QDate(2024, 5, 5) << 6.0 << QList<QDate>{QDate(2024, 5, 4), QDate(2024, 5, 5)} << 3.0;
        // One weekday in the record: the weekend around it gets nothing.
        QTest::newRow("Saturday to Monday") << QDate(2024, 5, 4) << QDate(2024, 5, 6) << 4.0
                                            << QList<QDate>{QDate(2024, 5, 6)} << 4.0;
        // Shares are rounded to one decimal, so 10 / 3 gives 3.3.
        QTest::newRow("to one decimal") << QDate(2024, 5, 1) << QDate(2024, 5, 3) << 10.0
                                        << QList<QDate>{QDate(2024, 5, 1), QDate(2024, 5, 2), QDate(2024, 5, 3)} << 3.3;
    }
    void personWorkSpread()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(double, hours);
        QFETCH(QList<QDate>, days);
        QFETCH(double, perDay);
        // The same hours go in as estimate and actual, so each share must match in both.
        const auto shares = spreadPersonWork(from, to, hours, hours);
        QCOMPARE(int(shares.size()), days.size());
        for (int i = 0; i < days.size(); ++i) {
            QCOMPARE(shares[std::size_t(i)].day, days[i]);
            QCOMPARE(shares[std::size_t(i)].estimate, perDay);
            QCOMPARE(shares[std::size_t(i)].actual, perDay);
        }
    }

    void personSheetTotals()
    {
        // There are two task rows for Ann and one for Bob, whose last fields 11 and 12 match the
        // task keys in the work records.
        const std::vector<PersonTaskRow> rows{{1, "Ann Lee", "Dig", 10, 0, 11}, {1, "Ann Lee", "Pour", 3, 0, 12},
                                              {2, "Bob Ray", "Dig", 4, 0, 11}};
        // On 2 May Ann has 7 estimated and 2 actual hours on Dig and 3 on Pour, and on 3 May 4 on
        // Dig. Person 3 has work but no task row.
        const std::vector<PersonWork> work{{1, 11, at(5, 2), at(5, 2), 7, 2}, {1, 12, at(5, 2), at(5, 2), 3, 0},
                                           {1, 11, at(5, 3), at(5, 3), 4, 0}, {2, 11, at(5, 2), at(5, 2), 4, 0},
                                           {3, 11, at(5, 2), at(5, 2), 4, 0}};
        const ChartSheet sheet = buildPersonSheet(kMay, rows, work, kWidth);
        // Ann: 2 task rows + total; Bob: 1 + total.
        QCOMPARE(sheet.dataRowCount(), 5);
        QCOMPARE(sheet.rows[2].tag, QStringLiteral("1total"));
        QCOMPARE(sheet.cell(4, 2).text, QStringLiteral("Total:"));
        QVERIFY(sheet.rows[2].bold);
        const int may2 = sheet.dayColumn(QDate(2024, 5, 2));
        const int may3 = sheet.dayColumn(QDate(2024, 5, 3));
        // A task row's estimate cell is blue, and the column after it holds the actual, 2.
        QCOMPARE(sheet.cell(2, may2).fore, ChartColor::Blue);
        QCOMPARE(sheet.cell(2, may2 + 1).text, QStringLiteral("2"));
        // 7 + 3 estimated hours on 2 May: red; 4 on 3 May: blue.
        QCOMPARE(sheet.cell(4, may2).text, QStringLiteral("10"));
        QCOMPARE(sheet.cell(4, may2).fore, ChartColor::Red);
        QVERIFY(sheet.cell(4, may2).bold);
        QCOMPARE(sheet.cell(4, may3).text, QStringLiteral("4"));
        QCOMPARE(sheet.cell(4, may3).fore, ChartColor::Blue);
        // Row 6 is Bob's total, 4; person 3's work gets no row, since the data rows end here.
        QCOMPARE(sheet.cell(6, may2).text, QStringLiteral("4"));
        // Weekend columns are tinted; the captions name the unit.
        QCOMPARE(sheet.cell(2, sheet.dayColumn(QDate(2024, 5, 4))).back, ChartColor::Weekend);
        QVERIFY(sheet.cell(0, may2).text.endsWith(QStringLiteral("     estimate|actual,hours")));
        // A day's number spans its estimate and actual columns.
        QVERIFY(sheet.continuesLeft(1, may2 + 1));
        QVERIFY(!sheet.continuesLeft(1, may2 + 2));
        // Ann's name cell runs down through her rows, while row 5 starts Bob's block.
        QVERIFY(sheet.continuesAbove(3, 1));
        QVERIFY(!sheet.continuesAbove(5, 1));
    }

    void balances_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<double>("onHand");
        QTest::addColumn<QString>("startText");
        QTest::addColumn<int>("startColor");
        QTest::addColumn<QString>("afterText"); // estimate column of 6 May
        QTest::addColumn<int>("afterColor");
        // Today 2 May: start in its actual column; +5 received on 3 May,
        // -3 used on 6 May.
        QTest::newRow("material") << int(ChartKind::MaterialSheet) << QDate(2024, 5, 2) << 1.0 << "1"
                                  << ChartColor::Black << "3" << ChartColor::Blue;
        // The estimated balance on 6 May is on hand plus estimated receipts minus estimated use: 1
        // + 5 - 3 = 3 in blue, while starting from -4 it is -2 in red.
        QTest::newRow("negative on hand is red") << int(ChartKind::MaterialSheet) << QDate(2024, 5, 2) << -4.0 << "-4"
                                                 << ChartColor::Red << "-2" << ChartColor::Red;
        // A today before May puts the opening balance in the first day's actual column.
        QTest::newRow("today before the period: first day") << int(ChartKind::MaterialSheet) << QDate(2024, 4, 1) << 1.0
                                                            << "1" << ChartColor::Black << "3" << ChartColor::Blue;
        QTest::newRow("account") << int(ChartKind::AccountSheet) << QDate(2024, 5, 2) << 1.0 << "1"
                                 << ChartColor::Black << "3" << ChartColor::Blue;
    }
    void balances()
    {
        QFETCH(int, kind);
        QFETCH(QDate, today);
        QFETCH(double, onHand);
        QFETCH(QString, startText);
        QFETCH(int, startColor);
        QFETCH(QString, afterText);
        QFETCH(int, afterColor);
        const bool material = kind == int(ChartKind::MaterialSheet);
        std::vector<BalanceMove> moves;
        // The cells checked below show the fourth field as the estimate and the fifth as the
        // actual. The second field is 9 only for the material use, and item 6 has no matching row,
        // so its move is not shown.
        if (material)
            moves = {{5, 0, at(5, 3), 5, 4}, {5, 9, at(5, 6), -3, -1}, {6, 0, at(5, 3), 8, 8}};
        else
            moves = {{5, 0, at(5, 3), 5, 4}, {5, 0, at(5, 6), -3, -1}, {6, 0, at(5, 3), 8, 8}};
        const ChartSheet sheet = buildBalanceSheet(ChartKind(kind), kMay, today, {{5, "Cement", onHand}}, moves, kWidth);
        QCOMPARE(sheet.dataRowCount(), 3);
        // Row captions depend on the kind: receiving, using and estimated on hand for materials;
        // credit, debit and estimated balance for accounts.
        QCOMPARE(sheet.cell(2, 3).text, material ? QStringLiteral("Receiving") : QStringLiteral("Credit"));
        QCOMPARE(sheet.cell(3, 3).text, material ? QStringLiteral("Using in tasks") : QStringLiteral("Debit"));
        QCOMPARE(sheet.cell(4, 3).text, material ? QStringLiteral("Est.On hand") : QStringLiteral("Est.Balance"));
        const int may3 = sheet.dayColumn(QDate(2024, 5, 3));
        const int may6 = sheet.dayColumn(QDate(2024, 5, 6));
        QCOMPARE(sheet.cell(2, may3).text, QStringLiteral("5"));
        QCOMPARE(sheet.cell(2, may3 + 1).text, QStringLiteral("4"));
        // Outgoing amounts are shown without sign, so -3 and -1 appear as 3 and 1.
        QCOMPARE(sheet.cell(3, may6).text, QStringLiteral("3"));
        QCOMPARE(sheet.cell(3, may6 + 1).text, QStringLiteral("1"));
        // The opening balance sits in today's actual column, or in the first day's when today
        // comes before the period.
        const int start = (today < kMay.start ? sheet.firstDayColumn : sheet.dayColumn(today)) + 1;
        QCOMPARE(sheet.cell(4, start).text, startText);
        QCOMPARE(sheet.cell(4, start).fore, startColor);
        QVERIFY(sheet.cell(4, start).bold);
        QCOMPARE(sheet.cell(4, may6).text, afterText);
        QCOMPARE(sheet.cell(4, may6).fore, afterColor);
        // Today's actual column is tinted.
        if (today == QDate(2024, 5, 2))
            QCOMPARE(sheet.cell(2, sheet.dayColumn(today) + 1).back, ChartColor::Today);
    }

    void noBalanceWhenTodayIsAfterThePeriod()
    {
        // When today falls after the period, the estimated balance row stays empty.
        const ChartSheet sheet = buildBalanceSheet(ChartKind::MaterialSheet, kMay, QDate(2024, 7, 1), {{5, "Cement", 3}},
                                                   {}, kWidth);
        for (int c = sheet.firstDayColumn; c < sheet.columnCount(); ++c)
            QVERIFY(sheet.cell(4, c).text.isEmpty());
    }

    void paging()
    {
        // 40 columns of 1000 twips on A4 portrait: 11 fit across a page.
        QVector<int> widths(41, 1000);
        // Columns 0 and 3 have zero width, leaving 39 printed columns; at 11 per page that makes
        // four strips across.
        widths[0] = 0;
        widths[3] = 0; // hidden columns are not printed
        PaperSetup paper;
        // Two header rows plus 100 data rows, each 300 twips tall.
        const ChartPageLayout layout(widths, 2 + 100, [](int) { return 300; }, paper);
        QCOMPARE(layout.stripsAcross(), 4);
        QCOMPARE(layout.columnsOf(1).front().index, 1);
        // The first printed column starts at 720 twips, and each column of page 1 ends inside the
        // paper width.
        QCOMPARE(layout.columnsOf(1).front().pos, 720);
        for (const auto &c : layout.columnsOf(1))
            QVERIFY(c.pos + c.size < paper.width);
        // The second strip across also starts at 720.
        QCOMPARE(layout.columnsOf(2).front().pos, 720);
        // Pages across come first; every page down repeats the header rows.
        QVERIFY(layout.stripsDown() >= 2);
        QCOMPARE(layout.pageCount(), layout.stripsAcross() * layout.stripsDown());
        // Pages are numbered across first, so page stripsAcross + 1 is the first page of the
        // second strip down. It begins with header rows 0 and 1 and then continues the data.
        const auto &second = layout.rowsOf(layout.stripsAcross() + 1);
        QCOMPARE(second[0].index, 0);
        QCOMPARE(second[1].index, 1);
        QCOMPARE(second[0].pos, 720);
        QVERIFY(second[2].index > 2);
        // The first and last pages of that strip down start with the same data row.
        QCOMPARE(layout.rowsOf(layout.stripsAcross() + 1).front().index, layout.rowsOf(2 * layout.stripsAcross()).front().index);
        // A page number past the last gives no columns.
        QVERIFY(layout.columnsOf(layout.pageCount() + 1).empty());
    }

    void pagesAcrossRepeatTheNames()
    {
        // Hidden key, start, finish and percent, the names, then 60 days.
        QVector<int> widths{0, 0, 0, 0, 2000};
        widths += QVector<int>(60, 300);
        // With 5 as the last argument, column 4 (the names) begins every strip across, and the
        // days follow at 720 + 2000.
        const ChartPageLayout layout(widths, 2 + 10, [](int) { return 300; }, PaperSetup{}, 5);
        QVERIFY(layout.stripsAcross() >= 2);
        for (int page = 1; page <= layout.stripsAcross(); ++page) {
            const auto &columns = layout.columnsOf(page);
            QCOMPARE(columns.front().index, 4);
            QCOMPARE(columns.front().pos, 720);
            QCOMPARE(columns[1].pos, 720 + 2000);
            QVERIFY(columns.back().pos + columns.back().size < PaperSetup{}.width);
        }
        // Every day is printed once.
        int days = 0;
        // Subtracting the repeated names column from each strip leaves the number of days printed
        // on it.
        for (int page = 1; page <= layout.stripsAcross(); ++page)
            days += int(layout.columnsOf(page).size()) - 1;
        QCOMPARE(days, 60);
        // Names taking more than half a page are printed once only.
        widths[4] = 7000;
        // At 7000 twips the names are not repeated, so page 2 opens with a column past 4.
        const ChartPageLayout wide(widths, 3, [](int) { return 300; }, PaperSetup{}, 5);
        QVERIFY(wide.columnsOf(2).front().index > 4);
    }

    void tooWideColumnPrintsAlone()
    {
        // The 50000-twip column fits no page, so it gets a strip of its own between the two narrow
        // ones.
        const ChartPageLayout layout({0, 500, 50000, 500}, 3, [](int) { return 300; }, PaperSetup{});
        QCOMPARE(layout.stripsAcross(), 3);
        QCOMPARE(layout.columnsOf(2).size(), std::size_t(1));
        QCOMPARE(layout.columnsOf(2).front().index, 2);
        // A row taller than the paper does not page forever either.
        const ChartPageLayout tall({0, 500}, 4, [](int) { return 40000; }, PaperSetup{});
        QVERIFY(tall.pageCount() <= 2);
    }

    void previewRules()
    {
        // Typed zoom is clamped to 10 to 200 percent and may carry a % sign; words give nothing.
        QCOMPARE(PreviewMath::typedZoomPercent("5"), std::optional<int>(10));
        QCOMPARE(PreviewMath::typedZoomPercent("500"), std::optional<int>(200));
        QCOMPARE(PreviewMath::typedZoomPercent("75%"), std::optional<int>(75));
        QVERIFY(!PreviewMath::typedZoomPercent("big"));
        // Margins are typed in millimetres and returned in twips: 10 gives 567, while 0 and 1 both
        // give 113.
        QCOMPARE(PreviewMath::marginTwips("0"), std::optional<int>(113));
        QCOMPARE(PreviewMath::marginTwips("1"), std::optional<int>(113));
        QCOMPARE(PreviewMath::marginTwips("10"), std::optional<int>(567));
        QVERIFY(!PreviewMath::marginTwips("x"));
        // 700 twips is about 12.3 mm, shown as 12.
        QCOMPARE(PreviewMath::marginMillimetres(700), QStringLiteral("12"));
        // A print range is put in order and cut to the page count, and one starting past the last
        // page is rejected.
        QCOMPARE(PreviewMath::printRange(5, 2, 9), std::optional(std::make_pair(2, 5)));
        QCOMPARE(PreviewMath::printRange(3, 12, 9), std::optional(std::make_pair(3, 9)));
        QVERIFY(!PreviewMath::printRange(10, 12, 9));
        // A typed page must be a number no greater than the page count.
        QCOMPARE(PreviewMath::typedPage("3", 3), std::optional<int>(3));
        QVERIFY(!PreviewMath::typedPage("4", 3));
        QVERIFY(!PreviewMath::typedPage("two", 3));
        // Twips are shown in centimetres to two decimals: 11906 twips is 21.00 cm.
        QCOMPARE(PreviewMath::paperSizeLabel(11906, 16838), QStringLiteral("21.00cm x 29.70cm"));
        // 1440 twips is one inch, and an unknown unit converts to 0.
        QCOMPARE(PreviewMath::convertTwips(1440, "inch"), 1.0);
        QCOMPARE(PreviewMath::convertTwips(1440, "furlong"), 0.0);
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication; nothing here needs widgets.
QTEST_GUILESS_MAIN(tst_ChartModel)
#include "tst_ChartModel.moc"
