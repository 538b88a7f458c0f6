// The field-value helpers.
#include "core/data/FieldHelpers.h"

#include <QLocale>
#include <QTest>

using namespace tess;

// Each slot is a QtTest case; the data slot feeds its rows one at a time into the test slot with
// the same name and no suffix.
class tst_FieldHelpers : public QObject
{
    Q_OBJECT

private slots:
    // Pinning the default locale to C keeps parsing and the expected text such as "2.5" and
    // "1000000" from changing with the host's language settings.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void wholeOrZeroHalvesToEven_data()
    {
        // Each row pairs an input of any variant type with the whole number wholeOrZero is
        // expected to return.
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("expected");
        // Banker's rounding: halves go to the even neighbour.
        QTest::newRow("0.5") << QVariant(0.5) << 0;
        QTest::newRow("1.5") << QVariant(1.5) << 2;
        QTest::newRow("2.5") << QVariant(2.5) << 2;
        QTest::newRow("3.5") << QVariant(3.5) << 4;
        QTest::newRow("-0.5") << QVariant(-0.5) << 0;
        QTest::newRow("-1.5") << QVariant(-1.5) << -2;
        QTest::newRow("-2.5") << QVariant(-2.5) << -2;
        QTest::newRow("2.4999") << QVariant(2.4999) << 2;
        // 2.5001 is just above the half, so the even rule does not apply and it rounds up to 3.
        QTest::newRow("2.5001") << QVariant(2.5001) << 3;
        QTest::newRow("text 2.5") << QVariant(QStringLiteral("2.5")) << 2;
        QTest::newRow("text ' 7 '") << QVariant(QStringLiteral(" 7 ")) << 7;
        // Text input follows the same rule: -3.5 lies between -4 and -3 and goes to the even -4.
        QTest::newRow("text -3.5") << QVariant(QStringLiteral("-3.5")) << -4;
        QTest::newRow("exponent") << QVariant(QStringLiteral("1e3")) << 1000;
        QTest::newRow("int") << QVariant(42) << 42;
        QTest::newRow("longlong") << QVariant(qlonglong(123456789)) << 123456789;
        // A boolean true is expected as -1, not 1.
        QTest::newRow("true") << QVariant(true) << -1;
        QTest::newRow("null") << QVariant() << 0;
        QTest::newRow("empty") << QVariant(QString()) << 0;
        QTest::newRow("word") << QVariant(QStringLiteral("abc")) << 0;
        // Text that parses to infinity is expected as 0.
        QTest::newRow("inf") << QVariant(QStringLiteral("inf")) << 0;
        QTest::newRow("date") << QVariant(QDateTime(QDate(2024, 1, 1), QTime(0, 0))) << 0;
        // 3e9 is beyond the int range, so the result is 0 rather than a clamped or wrapped value.
        QTest::newRow("too big") << QVariant(3e9) << 0;
        QTest::newRow("max") << QVariant(2147483647.0) << 2147483647;
        // The minimum is written as -2147483647 - 1 because the literal 2147483648 does not fit in
        // an int.
        QTest::newRow("min") << QVariant(-2147483648.0) << int(-2147483647 - 1);
    }

    void wholeOrZeroHalvesToEven()
    {
        QFETCH(QVariant, value);
        QFETCH(int, expected);
        QCOMPARE(wholeOrZero(value), expected);
    }

    void helpers()
    {
        const QDateTime d(QDate(2024, 5, 1), QTime(10, 30));
        // NullToEmpty
        QCOMPARE(nullToEmpty(QVariant()), QString(""));
        // QString("") and a null QString compare equal, so this separate check is what proves the
        // result is empty but not null.
        QVERIFY(!nullToEmpty(QVariant()).isNull());
        QCOMPARE(nullToEmpty(QVariant(QString())), QString(""));
        QCOMPARE(nullToEmpty(QStringLiteral("abc")), QStringLiteral("abc"));
        QCOMPARE(nullToEmpty(5), QStringLiteral("5"));
        QCOMPARE(nullToEmpty(2.5), QStringLiteral("2.5"));
        QCOMPARE(nullToEmpty(1000000.0), QStringLiteral("1000000"));
        QCOMPARE(nullToEmpty(true), QStringLiteral("True"));
        QVERIFY(nullToEmpty(d).contains(QStringLiteral("10:30:00")));
        // A midnight value is expected to print with no time part, so no colon appears.
        QVERIFY(!nullToEmpty(QDateTime(QDate(2024, 5, 1), QTime(0, 0))).contains(QLatin1Char(':')));
        // NullToZero
        QCOMPARE(nullToZero(QVariant()), QVariant(0));
        QCOMPARE(nullToZero(QVariant(2.5)), QVariant(2.5));
        QCOMPARE(nullToZero(QVariant(QStringLiteral("x"))), QVariant(QStringLiteral("x")));
        // NullToToday
        QCOMPARE(nullToToday(QVariant()).toDateTime(), today());
        // today() carries a midnight time, so comparisons against it ignore the clock.
        QCOMPARE(today().time(), QTime(0, 0));
        QCOMPARE(nullToToday(d).toDateTime(), d);
        // DateOrToday
        QCOMPARE(dateOrToday(d), d);
        QCOMPARE(dateOrToday(QDate(2020, 2, 29)), QDateTime(QDate(2020, 2, 29), QTime(0, 0)));
        QCOMPARE(dateOrToday(QStringLiteral("2024-05-01 10:30:00")), d);
        // The slash form is read month first: 05/01/2024 becomes 1 May 2024.
        QCOMPARE(dateOrToday(QStringLiteral("05/01/2024")), QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
        QCOMPARE(dateOrToday(QStringLiteral("not a date")), today());
        QCOMPARE(dateOrToday(QVariant()), today());
        QCOMPARE(dateOrToday(42), today());
        // NumberOrZero
        QCOMPARE(numberOrZero(QStringLiteral("2.75")), 2.75);
        QCOMPARE(numberOrZero(QStringLiteral(" -1.5e2 ")), -150.0);
        QCOMPARE(numberOrZero(7), 7.0);
        // Trailing non-numeric text makes the whole value 0 rather than its numeric prefix 12.
        QCOMPARE(numberOrZero(QStringLiteral("12abc")), 0.0);
        QCOMPARE(numberOrZero(QVariant()), 0.0);
        QCOMPARE(numberOrZero(QStringLiteral("")), 0.0);
        QCOMPARE(numberOrZero(d), 0.0);
        // SqlText
        QCOMPARE(sqlText(QStringLiteral("O'Brien")), QStringLiteral("O''Brien"));
        QCOMPARE(sqlText(QStringLiteral("''")), QStringLiteral("''''"));
        QCOMPARE(sqlText(QVariant()), QString(""));
        QCOMPARE(sqlText(QVariant(QStringLiteral("a'b"))), QStringLiteral("a''b"));
        QCOMPARE(sqlText(QVariant(12)), QStringLiteral("12"));
        QCOMPARE(sqlText(QString()), QString(""));
    }

    void roundHalfEvenDirect()
    {
        QCOMPARE(roundHalfEven(0.5), 0.0);
        QCOMPARE(roundHalfEven(1.5), 2.0);
        QCOMPARE(roundHalfEven(-1.5), -2.0);
        // 1e15 + 0.5 is exact in a double; the half rounds to the even neighbour 1e15.
        QCOMPARE(roundHalfEven(1e15 + 0.5), 1e15);
        QCOMPARE(roundHalfEven(7.0), 7.0);
    }
};

// This macro supplies main with a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(tst_FieldHelpers)
#include "tst_FieldHelpers.moc"
