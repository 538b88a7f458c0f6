/*
 * Checks RowOrder, which returns row positions of a Recordset ordered by one column according to
 * its type, and SortRequest, which parses field-and-direction text. Positions are mapped back to
 * PKey values to make the expected orders readable.
 */
#include "core/data/Recordset.h"
#include "core/lists/RowOrder.h"

#include <QDateTime>
#include <QTest>

using namespace tess;

class tst_RowOrder : public QObject
{
    Q_OBJECT

private:
    // The rows mix nulls, text differing only in case, and equal amounts and times, so null
    // placement and tie order can be seen.
    static Recordset sample()
    {
        Recordset rs;
        rs.appendField("PKey", FieldType::Integer);
        rs.appendField("Name", FieldType::Text);
        rs.appendField("Amount", FieldType::Double);
        rs.appendField("Due", FieldType::Date);
        rs.openInMemory();
        const QList<QVariantList> rows = {
            {1, "beta", 2.5, QDateTime(QDate(2024, 3, 5), QTime(9, 0))},
            {2, "Alpha", QVariant(), QDateTime(QDate(2024, 3, 5), QTime(8, 0))},
            {3, QVariant(), 10.0, QVariant()},
            {4, "ALPHA", -1.0, QDateTime(QDate(2023, 12, 31), QTime(23, 0))},
            {5, "Beta", 2.5, QDateTime(QDate(2024, 3, 5), QTime(9, 0))},
        };
        for (const QVariantList &r : rows) {
            rs.addNew();
            for (int c = 0; c < r.size(); ++c)
                rs.setValue(c, r[c]);
        }
        return rs;
    }
    static QList<int> keys(const Recordset &rs, const std::vector<int> &order)
    {
        QList<int> k;
        for (int p : order)
            k << rs.valueAt(p, 0).toInt();
        return k;
    }

private slots:
    void ordersByTypeWithNullsFirstAndStableTies_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QList<int>>("expected");
        // Nulls come first ascending. Alpha and ALPHA tie, and so do beta and Beta, and each pair
        // keeps its row order.
        QTest::newRow("text asc, case ignored") << 1 << false << QList<int>{3, 2, 4, 1, 5};
        // Descending puts nulls last, and tied rows still keep their original order, as 1 before 5
        // and 2 before 4.
        QTest::newRow("text desc") << 1 << true << QList<int>{1, 5, 2, 4, 3};
        QTest::newRow("number asc") << 2 << false << QList<int>{2, 4, 1, 5, 3};
        // The time breaks the 5 March tie: 8:00 (row 2) before 9:00 (rows 1 and 5).
        QTest::newRow("date asc, times count") << 3 << false << QList<int>{3, 4, 2, 1, 5};
        QTest::newRow("date desc") << 3 << true << QList<int>{1, 5, 2, 4, 3};
    }
    void ordersByTypeWithNullsFirstAndStableTies()
    {
        QFETCH(int, column);
        QFETCH(bool, descending);
        QFETCH(QList<int>, expected);
        const Recordset rs = sample();
        QCOMPARE(keys(rs, RowOrder::sorted(rs, column, descending)), expected);
    }

    void parsesSortText()
    {
        QCOMPARE(RowOrder::SortRequest::parse("LastName desc").field, QStringLiteral("LastName"));
        // DESC is read in any case after extra spaces, and text after a comma does not stop it
        // being read.
        QVERIFY(RowOrder::SortRequest::parse("LastName  DESC, X").descending);
        QVERIFY(!RowOrder::SortRequest::parse("LastName").descending);
        // Blank text yields an invalid request.
        QVERIFY(!RowOrder::SortRequest::parse("  ").isValid());
        QCOMPARE(RowOrder::SortRequest::parse("A asc").text(), QStringLiteral("A asc"));
    }
};

QTEST_GUILESS_MAIN(tst_RowOrder)
#include "tst_RowOrder.moc"
