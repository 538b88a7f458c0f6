// The task editor's date, time, duration and percent boxes without widgets.

#include "core/editors/schedule/TaskDateForm.h"

#include <QTest>

using namespace tess;

// Each case calls TaskDateForm's static functions directly, so the date, time, duration and
// percent rules are checked without building the editor's boxes.
class TestTaskDateForm : public QObject
{
    Q_OBJECT

private slots:
    void newTaskOnFifthOfMarch()
    {
        // A fixed day keeps the expected values from depending on the day the test runs.
        const QDate today(2024, 3, 5);
        QCOMPARE(TaskDateForm::newTaskStart(today), QDateTime(today, QTime(8, 0)));
        QCOMPARE(TaskDateForm::newTaskFinish(today), QDateTime(QDate(2024, 3, 6), QTime(8, 0)));
        // The defaults are 08:00 on the given day and 08:00 on the next, so a new task is one day
        // long.
        QCOMPARE(TaskDateForm::durationDays(TaskDateForm::newTaskStart(today), TaskDateForm::newTaskFinish(today)), 1);
    }

    void duration_data()
    {
        QTest::addColumn<QDateTime>("finish");
        QTest::addColumn<int>("days");
        const QDate d(2024, 3, 5);
        QTest::newRow("15 minutes more") << QDateTime(d.addDays(1), QTime(8, 15)) << 1;
        // 12 hours is half a day and is expected to give 0, while 1.5 days below gives 2: a half
        // goes to the even neighbour, not always up.
        QTest::newRow("half a day to even 0") << QDateTime(d, QTime(20, 0)) << 0;
        QTest::newRow("one and a half to even 2") << QDateTime(d.addDays(1), QTime(20, 0)) << 2;
        // A finish before the start is not clamped: two days back gives -2.
        QTest::newRow("backwards") << QDateTime(d.addDays(-2), QTime(8, 0)) << -2;
    }
    void duration()
    {
        QFETCH(QDateTime, finish);
        QTEST(TaskDateForm::durationDays(QDateTime(QDate(2024, 3, 5), QTime(8, 0)), finish), "days");
    }

    void durationTextMovesFinish()
    {
        const QDateTime start(QDate(2024, 3, 5), QTime(8, 30));
        QCOMPARE(TaskDateForm::finishFromDuration(start, "3"), QDateTime(QDate(2024, 3, 8), QTime(8, 30)));
        // Text that is not a number leaves the finish at the start instead of failing.
        QCOMPARE(TaskDateForm::finishFromDuration(start, "abc"), start);
    }

    void time_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("08:15") << "08:15" << true;
        QTest::newRow("8:15") << "8:15" << true;
        // 24:00 is not accepted as a time of day.
        QTest::newRow("24:00") << "24:00" << false;
        QTest::newRow("8.15") << "8.15" << false;
        QTest::newRow("empty") << "" << false;
    }
    void time()
    {
        QFETCH(QString, text);
        QTEST(TaskDateForm::parseTime(text).has_value(), "valid");
    }

    void spinnersStayInRange()
    {
        // A step that would leave the 0 to 100 range gives an empty optional, not the clamped
        // bound.
        QCOMPARE(TaskDateForm::step("0", -1, 0, 100), std::optional<int>());
        QCOMPARE(TaskDateForm::step("100", 1, 0, 100), std::optional<int>());
        QCOMPARE(TaskDateForm::step("4", 1, 0, 100), std::optional<int>(5));
        QVERIFY(TaskDateForm::isValidPercent("100"));
        QVERIFY(!TaskDateForm::isValidPercent("101"));
        QVERIFY(!TaskDateForm::isValidPercent("-1"));
        QVERIFY(!TaskDateForm::isValidPercent("x"));
    }
};

// QTEST_GUILESS_MAIN runs the cases without a GUI application object.
QTEST_GUILESS_MAIN(TestTaskDateForm)
#include "tst_TaskDateForm.moc"
