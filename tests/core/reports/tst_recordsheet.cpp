// The printed record sheet: caption/value pairs as a two-column report.

#include "core/reports/RecordSheet.h"
#include "core/reports/ReportLayout.h"

#include <QtTest>

using namespace tess;

namespace {
constexpr int Portrait = 10000;

QVector<SheetPair> pairs(int count)
{
    QVector<SheetPair> out;
    for (int i = 1; i <= count; ++i)
        out.append({QStringLiteral("Caption %1").arg(i), QStringLiteral("Value %1").arg(i)});
    return out;
}
} // namespace

class tst_RecordSheet : public QObject
{
    Q_OBJECT

private slots:
    void twoColumnsInPortrait()
    {
        const RecordSheet sheet(QStringLiteral("Task: Roof"), pairs(3), Portrait);
        const ReportDocument &doc = sheet.document();
        QCOMPARE(doc.title, QStringLiteral("Task: Roof"));
        QVERIFY(!doc.layout.landscape());
        QCOMPARE(doc.layout.lineCount(), 1);
        QCOMPARE(doc.layout.placed().size(), 2);
        const ReportSlot &caption = doc.layout.placed().at(0);
        const ReportSlot &value = doc.layout.placed().at(1);
        QCOMPARE(caption.left, ReportLayout::FirstLeft);
        QCOMPARE(caption.width, RecordSheet::CaptionWidth);
        QVERIFY(value.left > caption.left + caption.width);
        // The value column takes the rest of the printable line.
        QCOMPARE(value.left + value.width + ReportLayout::RightReserve, Portrait);
        QCOMPARE(doc.rowCount(), 3);
        QCOMPARE(doc.cellText(1, caption), QStringLiteral("Caption 2"));
        QCOMPARE(doc.cellText(1, value), QStringLiteral("Value 2"));
        QVERIFY(!doc.hasFooter());
    }

    // Long values continue below their caption; an empty value keeps its row.
    void valuesOverSeveralLines()
    {
        QVector<SheetPair> p = {{QStringLiteral("Name"), QStringLiteral("Roof")},
                                {QStringLiteral("Notes"), QStringLiteral("first\r\nsecond\nthird\n\n")},
                                {QStringLiteral("Phone"), QString()}};
        RecordSheet sheet(QStringLiteral("t"), p, Portrait);
        QCOMPARE(sheet.rowCount(), 5);
        QCOMPARE(sheet.value(1, 0).toString(), QStringLiteral("Notes"));
        QCOMPARE(sheet.value(1, 1).toString(), QStringLiteral("first"));
        QCOMPARE(sheet.value(2, 0).toString(), QString());
        QCOMPARE(sheet.value(3, 1).toString(), QStringLiteral("third"));
        QCOMPARE(sheet.value(4, 0).toString(), QStringLiteral("Phone"));

        // A breaker that knows the font wraps by width.
        int widthSeen = 0;
        RecordSheet wrapped(QStringLiteral("t"), {{QStringLiteral("Notes"), QStringLiteral("abcdefgh")}}, Portrait,
                            [&](const QString &text, int width) {
                                widthSeen = width;
                                QStringList out;
                                for (int i = 0; i < text.size(); i += 3)
                                    out << text.mid(i, 3);
                                return out;
                            });
        QCOMPARE(widthSeen, wrapped.valueWidth());
        QCOMPARE(wrapped.rowCount(), 3);
        QCOMPARE(wrapped.value(2, 1).toString(), QStringLiteral("gh"));
    }

    // Page breaks: every row is printed once, in order, the title only on
    // the first page.
    void pagination_data()
    {
        QTest::addColumn<int>("pairCount");
        QTest::addColumn<int>("expectedPages");
        // body 1000, header 200, row 100: 8 rows on the first page, 10 after.
        QTest::newRow("one page") << 8 << 1;
        QTest::newRow("exactly the second page") << 18 << 2;
        QTest::newRow("three pages") << 19 << 3;
        QTest::newRow("empty record") << 0 << 1;
    }
    void pagination()
    {
        QFETCH(int, pairCount);
        QFETCH(int, expectedPages);
        const RecordSheet sheet(QStringLiteral("t"), pairs(pairCount), Portrait);
        ReportPageMetrics m;
        m.bodyHeight = 1000;
        m.reportHeaderHeight = 200;
        m.rowHeight = 100;
        const QVector<ReportPage> pages = paginateReport(sheet.rowCount(), m);
        QCOMPARE(pages.size(), expectedPages);
        int next = 0;
        for (int i = 0; i < pages.size(); ++i) {
            QCOMPARE(pages.at(i).reportHeader, i == 0);
            QCOMPARE(pages.at(i).firstRow, next);
            next += pages.at(i).rowCount;
        }
        QCOMPARE(next, pairCount);
    }

    void narrowPageKeepsAUsableValueColumn()
    {
        const RecordSheet sheet(QStringLiteral("t"), pairs(1), 3000);
        QCOMPARE(sheet.valueWidth(), RecordSheet::MinValueWidth);
        QCOMPARE(sheet.document().layout.placed().size(), 2);
    }
};

QTEST_GUILESS_MAIN(tst_RecordSheet)
#include "tst_recordsheet.moc"
