// The chart queries against a database of the real schema: the period of
// a node's rows, the period filter with its last day, and each kind's rows.
#include "core/app/settings/ProgramFolder.h"
#include "core/data/DataGateway.h"
#include "core/reports/chart/ChartLoader.h"
#include "core/schema/Schema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace tess;

// Each slot builds a real chart sheet from SQLite rows inserted once in initTestCase. The slots
// share that database and run in declaration order, so a slot that edits rows puts them back.
class tst_ChartLoader : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    // The gateway through which every ChartLoader here reads.
    std::unique_ptr<DataGateway> m_gateway;
    // A separate connection named chart-fixture, used only to insert and change fixture rows.
    QSqlDatabase m_db;
    // A fixed width of 100 per character, so column widths do not depend on fonts.
    const ChartTextWidth m_width = [](const QString &text) { return int(text.size()) * 100; };

    void exec(const QString &sql)
    {
        QSqlQuery q(m_db);
        QVERIFY2(q.exec(sql), qPrintable(sql + ": " + q.lastError().text()));
    }
    // Asks the loader for the period first, using the stored setting when one is given. A failed
    // status or a node with no dated rows gives an empty sheet. Today is fixed at 2 May 2024 so
    // balance columns stay stable.
    ChartSheet build(ChartKind kind, const QString &where, const ListSettings::Period &stored = {})
    {
        ChartLoader loader(*m_gateway, kind, where);
        std::optional<ChartPeriod> period;
        const DataStatus st = loader.period(stored, &period);
        if (!st || !period)
            return {};
        ChartSheet sheet;
        loader.build(*period, stored.show, QDate(2024, 5, 2), m_width, &sheet);
        return sheet;
    }

private slots:
    void initTestCase()
    {
        ProgramFolder::setPath(m_home.path());
        const QString path = m_home.filePath(QStringLiteral("chart.db"));
        // Creates a file with the full schema, so the loader's queries run against real tables.
        QVERIFY(Schema::createSqliteFile(path));
        m_gateway = std::make_unique<DataGateway>();
        m_gateway->setConnection({QStringLiteral("1"), path, {}, {}, {}, {}});
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("chart-fixture"));
        m_db.setDatabaseName(path);
        QVERIFY(m_db.open());
        // Tasks 1, 2 and 4 are in category 1 and task 3 in category 2; task 4 has no dates.
        exec("insert into Task (PKey, TskName, StartDate, DeliveryDate, PercentComplete, Categories) values "
             "(1, 'Dig', '2024-05-02 08:00:00', '2024-05-04 17:00:00', 50, 1),"
             "(2, 'Pour', '2024-05-06 08:00:00', '2024-05-09 17:00:00', 0, 1),"
             "(3, 'Other group', '2024-05-06 08:00:00', '2024-05-07 17:00:00', 0, 2),"
             "(4, 'No dates', NULL, NULL, 0, 1)");
        // Both links are type 1 from Dig with no lag; the one to task 3 leads into the other
        // category.
        exec("insert into Predecessor (TaskKey, PredTask, PredType, Lag) values (2, 1, 1, '0d'), (3, 1, 1, '0d')");
        exec("insert into Project (PKey, ProjectName, PrFullname, StartDate, DeliveryDate, Percent, Categories) values "
             "(1, 'House', 'House', '2024-05-01 00:00:00', '2024-05-30 00:00:00', 10, 1),"
             "(2, 'Roof', 'House:Roof', '2024-05-10 00:00:00', '2024-05-20 00:00:00', 0, 1)");
        exec("insert into Material (PKey, MaterialName, Categories) values (1, 'Cement', 1), (2, 'Sand', 2)");
        // Cement (category 1) receives 4 actual against 5 estimated on 3 May, and is used for task
        // 1 on 6 May at -1 actual and -3 estimated. Sand is in category 2 and must not appear.
        exec("insert into MaterialAction (MaterialKey, TaskKey, DateAct, Quantity, EstQuantity) values "
             "(1, 0, '2024-05-03 10:00:00', 4, 5), (1, 1, '2024-05-06 10:00:00', -1, -3),"
             "(2, 0, '2024-05-03 10:00:00', 9, 9)");
        exec("insert into MonAccount (PKey, AccountName, CurrencyName, Categories) values (1, 'Bank', 'EUR', 1)");
        exec("insert into MonAccountAction (AccountKey, DateAct, Amount, EstAmount) values "
             "(1, '2024-05-03 00:00:00', 100, 120), (1, '2024-05-06 00:00:00', -30, -40)");
        exec("insert into Person (PKey, FirstName, LastName, Categories) values (1, 'Ann', 'Lee', 1)");
        // One job of Ann's on Dig from Friday 3 May to Monday 6 May, with 8 hours actual and 10
        // estimated.
        exec("insert into PersonJob (PersonKey, TaskKey, DateFrom, DateTo, JobHours, EstJobHours) values "
             "(1, 1, '2024-05-03 08:00:00', '2024-05-06 17:00:00', 8, 10)");
    }
    void cleanupTestCase()
    {
        m_db.close();
        // The handle is dropped before removeDatabase, which warns while any QSqlDatabase object
        // still refers to the connection.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("chart-fixture"));
    }

    void whereWith()
    {
        // An empty clause gets a fresh where, and an existing one is joined with AND; the new
        // condition is bracketed in both cases.
        QCOMPARE(ChartLoader::whereWith(QString(), "A=1"), QStringLiteral(" where (A=1)"));
        QCOMPARE(ChartLoader::whereWith(" where Categories=1", "A=1"), QStringLiteral(" where Categories=1 AND (A=1)"));
    }

    void taskChartOfANode()
    {
        const ChartSheet sheet = build(ChartKind::TaskGantt, " where Categories=1");
        // Here the period is 1 to 10 May, one day wider on each side than Dig's start and Pour's
        // finish.
        QCOMPARE(sheet.periodStart, QDate(2024, 5, 1));
        QCOMPARE(sheet.periodEnd, QDate(2024, 5, 10));
        QCOMPARE(sheet.dataRowCount(), 3); // Dig, Pour and the task without dates (no bar)
        int bars = 0;
        for (int r = 0; r < sheet.dataRowCount(); ++r) {
            bars += sheet.bar(r) ? 1 : 0;
            if (sheet.cell(r + 2, 4).text == QStringLiteral("No dates"))
                QVERIFY(!sheet.bar(r));
        }
        QCOMPARE(bars, 2);
        // The link to the task of the other group is not drawn.
        QCOMPARE(sheet.segments().size(), std::size_t(2));
    }

    // The links' lags count: Pour pulled five days before Dig's finish
    // no longer decides the end.
    void criticalPathReadsTheLags()
    {
        // Rebuilds the sheet on each call so that edits to Predecessor are picked up. Names drawn
        // in red mark the critical path.
        const auto redNames = [this] {
            const ChartSheet sheet = build(ChartKind::TaskGantt, " where Categories=1");
            QStringList red;
            for (int r = 0; r < sheet.dataRowCount(); ++r) {
                if (sheet.cell(r + 2, 4).fore == ChartColor::Red)
                    red << sheet.cell(r + 2, 4).text;
            }
            return red;
        };
        QCOMPARE(redNames(), (QStringList{QStringLiteral("Dig"), QStringLiteral("Pour")}));
        exec("update Predecessor set Lag='-5d' where TaskKey=2");
        QCOMPARE(redNames(), QStringList{QStringLiteral("Dig")});
        // Restores the lag so later slots see the original fixture.
        exec("update Predecessor set Lag='0d' where TaskKey=2");
    }

    void storedPeriodIncludesItsLastDay()
    {
        // Pour starts at 08:00 on the period's last day.
        const ChartSheet sheet = build(ChartKind::TaskGantt, " where Categories=1", {QDate(2024, 5, 6), QDate(2024, 5, 6), true});
        QCOMPARE(sheet.periodEnd, QDate(2024, 5, 16));
        // From 5 to 6 May only Pour qualifies, because Dig ends on 4 May. Pour starts on the
        // morning of the last day, so it would be dropped if the filter stopped at 6 May 00:00.
        const ChartSheet oneDay = build(ChartKind::TaskGantt, " where Categories=1", {QDate(2024, 5, 5), QDate(2024, 5, 6), true});
        QCOMPARE(oneDay.dataRowCount(), 1);
        QCOMPARE(oneDay.cell(2, 4).text, QStringLiteral("Pour"));
    }

    void nothingDatedLeavesNoPeriod()
    {
        ChartLoader loader(*m_gateway, ChartKind::TaskGantt, " where Categories=99");
        std::optional<ChartPeriod> period;
        // An empty node is not an error: the status is good and only the period stays unset.
        QVERIFY(loader.period({}, &period));
        QVERIFY(!period);
    }

    void projectChart()
    {
        const ChartSheet sheet = build(ChartKind::ProjectGantt, " where Categories=1");
        QCOMPARE(sheet.dataRowCount(), 2);
        // The full name House:Roof is shown as :Roof.
        QCOMPARE(sheet.cell(2, 4).text, QStringLiteral("House"));
        QCOMPARE(sheet.cell(3, 4).text, QStringLiteral(":Roof"));
        // The bar's percent is taken from Project.Percent.
        QCOMPARE(sheet.bar(0)->percent, 10);
    }

    void materialSheet()
    {
        const ChartSheet sheet = build(ChartKind::MaterialSheet, " where Categories=1");
        // Each material takes three rows: receiving, using and estimated on hand. Only Cement is
        // in category 1.
        QCOMPARE(sheet.dataRowCount(), 3);
        QCOMPARE(sheet.cell(2, 1).text, QStringLiteral("Cement"));
        QCOMPARE(sheet.cell(2, 2).text, QStringLiteral("3")); // on hand: 4 - 1
        const int may3 = sheet.dayColumn(QDate(2024, 5, 3));
        const int may6 = sheet.dayColumn(QDate(2024, 5, 6));
        // A day's own column holds the estimate and the next column the actual, so 5 is Cement's
        // estimated receipt on 3 May.
        QCOMPARE(sheet.cell(2, may3).text, QStringLiteral("5"));
        // The using row shows the estimated -3 as 3.
        QCOMPARE(sheet.cell(3, may6).text, QStringLiteral("3"));
        QCOMPARE(sheet.cell(4, may6).text, QStringLiteral("5")); // 3 + 5 - 3
    }

    void accountSheet()
    {
        const ChartSheet sheet = build(ChartKind::AccountSheet, " where Categories=1");
        QCOMPARE(sheet.dataRowCount(), 3);
        // The name column joins account name and currency with a comma, and 70 is 100 - 30.
        QCOMPARE(sheet.cell(2, 1).text, QStringLiteral("Bank,EUR"));
        QCOMPARE(sheet.cell(2, 2).text, QStringLiteral("70"));
        // The column after the day's own holds the actual amount, 100.
        QCOMPARE(sheet.cell(2, sheet.dayColumn(QDate(2024, 5, 3)) + 1).text, QStringLiteral("100"));
        // The debit row shows the estimated -40 as 40.
        QCOMPARE(sheet.cell(3, sheet.dayColumn(QDate(2024, 5, 6))).text, QStringLiteral("40"));
    }

    void personSheet()
    {
        const ChartSheet sheet = build(ChartKind::PersonSheet, " where Categories=1");
        // One task row for Dig, plus Ann's total row.
        QCOMPARE(sheet.dataRowCount(), 2);
        QCOMPARE(sheet.cell(2, 2).text, QStringLiteral("Dig"));
        // Friday to Monday: the two weekdays, 5 estimated hours each.
        QCOMPARE(sheet.cell(2, sheet.dayColumn(QDate(2024, 5, 3))).text, QStringLiteral("5"));
        QCOMPARE(sheet.cell(2, sheet.dayColumn(QDate(2024, 5, 6))).text, QStringLiteral("5"));
        // Saturday 4 May gets no share.
        QVERIFY(sheet.cell(2, sheet.dayColumn(QDate(2024, 5, 4))).text.isEmpty());
        // In the total row's actual column, 8 actual hours over the two weekdays give 4 each.
        QCOMPARE(sheet.cell(3, sheet.dayColumn(QDate(2024, 5, 3)) + 1).text, QStringLiteral("4"));
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(tst_ChartLoader)
#include "tst_ChartLoader.moc"
