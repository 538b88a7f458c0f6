#include "core/reports/CellNumber.h"
#include "core/reports/GridColumns.h"
#include "core/reports/ListReport.h"
#include "core/reports/ReportDocument.h"
#include "core/reports/ReportLayout.h"
#include "core/reports/ReportPagination.h"
#include "core/reports/ReportTotals.h"

#include <QtTest>

using namespace tess;

namespace {

constexpr int Portrait = 10000;
constexpr int Landscape = 14000;

QVector<ReportColumn> columnsOfWidths(const QVector<int> &widths)
{
    QVector<ReportColumn> columns;
    for (int i = 0; i < widths.size(); ++i)
        columns.append({QStringLiteral("C%1").arg(i + 1), i + 1, widths.at(i), 202});
    return columns;
}

class TableData : public ReportData
{
public:
    QVector<QVector<QVariant>> rows;
    int fields = 0;
    int rowCount() const override { return rows.size(); }
    int fieldCount() const override { return fields; }
    QVariant value(int row, int field) const override { return rows.at(row).value(field); }
};

} // namespace

class TestReportLayout : public QObject
{
    Q_OBJECT
private slots:
    void orientationAndLines_data()
    {
        QTest::addColumn<QVector<int>>("widths");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QVector<int>>("lefts");
        // 20, +2000+50 ... the fourth ends at 8170; +1500 = 9670 fits 10000
        QTest::newRow("four narrow in portrait") << QVector<int>{2000, 2000, 2000, 2000} << false << 1
                                                 << QVector<int>{20, 2070, 4120, 6170};
        QTest::newRow("too wide for portrait") << QVector<int>{3000, 3000, 3000} << true << 1
                                               << QVector<int>{20, 3070, 6120};
        QTest::newRow("second line in landscape") << QVector<int>{4500, 4500, 4500, 4500} << true << 2
                                                  << QVector<int>{20, 4570, 20, 4570};
        // a column wider than even landscape stays on the first line
        QTest::newRow("first column huge") << QVector<int>{20000, 1000} << true << 2 << QVector<int>{20, 20};
    }
    void orientationAndLines()
    {
        QFETCH(QVector<int>, widths);
        QFETCH(bool, landscape);
        QFETCH(int, lines);
        QFETCH(QVector<int>, lefts);
        const ReportLayout layout =
            ReportLayout::build(columnsOfWidths(widths), Portrait, Landscape, ReportWidthRule::ListPrint);
        QCOMPARE(layout.landscape(), landscape);
        QCOMPARE(layout.lineCount(), lines);
        QVector<int> placed;
        for (const ReportSlot &s : layout.placed())
            placed.append(s.left);
        QCOMPARE(placed, lefts);
        QCOMPARE(layout.placed().last().line, lines - 1);
    }

    void slotLimitAndAlignment()
    {
        QVector<ReportColumn> columns = columnsOfWidths(QVector<int>(30, 100));
        columns[0].fieldType = 5;
        columns[1].fieldType = 3;
        columns[2].fieldType = 7;
        const ReportLayout layout = ReportLayout::build(columns, Portrait, Landscape, ReportWidthRule::ListPrint);
        QCOMPARE(layout.placed().size(), 25);
        QCOMPARE(layout.slot(1)->alignment, Qt::AlignRight);
        QCOMPARE(layout.slot(2)->alignment, Qt::AlignRight);
        QCOMPARE(layout.slot(3)->alignment, Qt::AlignHCenter);
        QCOMPARE(layout.slot(4)->alignment, Qt::AlignLeft);
        QVERIFY(!layout.slot(26));
    }

    void gridColumnsSkipHiddenAndUncaptioned()
    {
        const QStringList captions{"Key", "Name", "Hidden", "", "Hours", "Nine", "Ten"};
        const QVector<int> widths{0, 2000, 0, 1500, 1200, 9, 10};
        const QVector<ReportColumn> columns = gridReportColumns(captions, widths, {3, 202, 3, 202, 5, 5, 5});
        QStringList printed;
        for (const ReportColumn &c : columns)
            printed << c.caption + QLatin1Char('@') + QString::number(c.field);
        QCOMPARE(printed, (QStringList{"Name@1", "Hours@4", "Ten@6"}));
        // the same rule tells which slot a grid column lands in
        QCOMPARE(columnNumberWithoutHidden(4, widths), 3);
        QCOMPARE(columnNumberWithoutHidden(6, widths), 4);
    }

    void columnTotals_data()
    {
        QTest::addColumn<QString>("totals");
        QTest::addColumn<QString>("expected"); // control:slot ...
        QTest::newRow("empty") << "" << "";
        QTest::newRow("non-numeric keeps position") << "2,x,4" << "1:2 3:4";
        QTest::newRow("unused slot ignored") << "3,9,0" << "1:3";
        QTest::newRow("beyond the tenth ignored") << "1,1,1,1,1,1,1,1,1,2,3" << "1:1 2:1 3:1 4:1 5:1 6:1 7:1 8:1 9:1 10:2";
    }
    void columnTotals()
    {
        QFETCH(QString, totals);
        QFETCH(QString, expected);
        const ReportLayout layout = ReportLayout::build(columnsOfWidths({500, 500, 500, 500}), Portrait, Landscape,
                                                        ReportWidthRule::EditorReport);
        QStringList got;
        for (const ReportColumnTotal &t : ReportTotals::parseColumnTotals(totals, layout))
            got << QStringLiteral("%1:%2").arg(t.control).arg(t.slot);
        QCOMPARE(got.join(QLatin1Char(' ')), expected);
    }

    void costTotals()
    {
        const ReportLayout layout = ReportLayout::build(columnsOfWidths({500, 500, 500}), Portrait, Landscape,
                                                        ReportWidthRule::EditorReport);
        ReportCostTotals t = ReportTotals::parseCostTotals(QStringLiteral("2;12.50;3;7.00"), layout);
        QCOMPARE(t.firstSlot, 2);
        QCOMPARE(t.firstText, QStringLiteral("12.50"));
        QCOMPARE(t.secondSlot, 3);
        t = ReportTotals::parseCostTotals(QStringLiteral("2;12.50;8;7.00"), layout);
        QVERIFY(t.hasFirst());
        QVERIFY(!t.hasSecond());
        QVERIFY(t.secondText.isEmpty());
    }

    void numberFormats_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("thousands");
        QTest::newRow("zero") << 0.0 << "0.00" << "0.00";
        QTest::newRow("small") << 12.5 << "12.50" << "12.50";
        QTest::newRow("grouped") << 1234.5 << "1234.50" << "1'234.50";
        QTest::newRow("millions") << 1234567.891 << "1234567.89" << "1'234'567.89";
        QTest::newRow("negative") << -9876.5 << "-9876.50" << "-9'876.50";
        QTest::newRow("negative rounding to zero") << -0.001 << "0.00" << "0.00";
    }
    void numberFormats()
    {
        QFETCH(double, value);
        QFETCH(QString, total);
        QFETCH(QString, thousands);
        QCOMPARE(formatTotal(value), total);
        QCOMPARE(formatThousands(value), thousands);
    }

    void cellNumbers()
    {
        QCOMPARE(cellNumberOrZero(" 2.5 "), 2.5);
        QCOMPARE(cellNumberOrZero("abc"), 0.0);
        QCOMPARE(cellNumberOrZero(""), 0.0);
        QCOMPARE(cellNumberOrZero("-3"), -3.0);
        QVERIFY(!cellNumber("1.2.3"));
    }

    void documentSumsEveryRow()
    {
        TableData data;
        data.fields = 3;
        data.rows = {{1, "a", 1000.25}, {2, "b", QVariant()}, {3, "c", 234.25}};
        ReportRequest request;
        request.columns = {{"Name", 1, 1000, 202}, {"Cost", 2, 1000, 5}};
        request.totals = QStringLiteral("2");
        const ReportDocument doc = buildReportDocument(request, data, Portrait, Landscape);
        QCOMPARE(doc.columnTotals.size(), 1);
        QCOMPARE(doc.columnTotalTexts.value(0), QStringLiteral("1'234.50"));
        QVERIFY(doc.showTotalCaption);
        QCOMPARE(doc.cellText(0, *doc.layout.slot(2)), QStringLiteral("1000.25"));
        QCOMPARE(doc.cellText(1, *doc.layout.slot(2)), QString());
    }

    void pagination_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("expected"); // first+count per page, H header, F footer
        // body 1000, header 200, row 100, footer 150
        QTest::newRow("empty") << 0 << "H0+0F";
        QTest::newRow("fits one page") << 5 << "H0+5F";
        QTest::newRow("footer needs a page") << 8 << "H0+8 8+0F";
        QTest::newRow("three pages") << 20 << "H0+8 8+10 18+2F";
    }
    void pagination()
    {
        QFETCH(int, rows);
        QFETCH(QString, expected);
        ReportPageMetrics m;
        m.bodyHeight = 1000;
        m.reportHeaderHeight = 200;
        m.rowHeight = 100;
        m.reportFooterHeight = 150;
        QStringList got;
        for (const ReportPage &p : paginateReport(rows, m))
            got << QStringLiteral("%1%2+%3%4")
                       .arg(p.reportHeader ? "H" : "")
                       .arg(p.firstRow)
                       .arg(p.rowCount)
                       .arg(p.reportFooter ? "F" : "");
        QCOMPARE(got.join(QLatin1Char(' ')), expected);
    }

    void listColumnsFromChoice()
    {
        const auto table = [](int index) -> ListColumnEntry {
            switch (index) {
            case 2: return {"First Name", "FirstName"};
            case 4: return {"Last Name", "LastName"};
            case 16: return {"Phone", "Phone"};
            default: return {};
            }
        };
        const QStringList fields{"PKey", "FirstName", "lastname", "Phone"};
        // place 3 (Phone) is below the field count; 9 has no caption; -1 ends
        const QVector<ReportColumn> columns = listReportColumns(
            {4, 2, 9, 16, -1}, table, fields, {3, 202, 202, 202},
            [](const QString &field) { return field == "LastName" ? 2500 : 1700; });
        QCOMPARE(columns.size(), 3);
        QCOMPARE(columns.at(0).caption, QStringLiteral("Last Name"));
        QCOMPARE(columns.at(0).field, 2);
        QCOMPARE(columns.at(0).widthTwips, 2500);
        QCOMPARE(columns.at(2).field, 3);
        QCOMPARE(listReportTitle("Account"), QStringLiteral("Money Accounts"));

        const QHash<QString, QString> stored{{"List2Item0", "4"}, {"List2Item1", "x"}, {"List2Item2", "-1"}};
        const auto read = [&](const QString &key) { return stored.value(key); };
        const QVector<int> choice = listPrintChoice(read, {2, 3});
        QCOMPARE(choice.size(), 25);
        QCOMPARE(choice.mid(0, 3), (QVector<int>{4, 0, -1}));
        // never confirmed: the shown columns
        QCOMPARE(listPrintChoice([](const QString &) { return QString(); }, {2, 3}), (QVector<int>{2, 3}));
        QVERIFY(listReportTitle("User").isEmpty());
        QCOMPARE(listChartCaption(RecordKind::Task), QStringLiteral("Task Gantt Chart"));
    }
};

QTEST_GUILESS_MAIN(TestReportLayout)
#include "tst_reportlayout.moc"
