/*
 * Exercises the reminder timing helpers through QtTest data tables. The cases cover which minutes
 * of an hour trigger a reminder check, how a clock object decides on each timer tick whether a
 * check is due, and how long it is to the next whole minute. They also cover how a typed check
 * interval is cleaned up, and how reminder dates, typed periods and postponements come from an
 * event start. Each _data function supplies rows that QtTest feeds one at a time to the slot of
 * the same name without the suffix, where QFETCH reads the columns in the order they were added.
 */
#include "core/calendar/ReminderClock.h"
#include "core/calendar/ReminderUnit.h"

#include <QTest>

using namespace tess;

class tst_ReminderTimes : public QObject
{
    Q_OBJECT

    static QDateTime at(int hour, int minute, int second = 0) { return QDateTime(QDate(2024, 3, 10), QTime(hour, minute, second)); }

private slots:
    void checkMinutes_data()
    {
        QTest::addColumn<int>("interval");
        QTest::addColumn<QList<int>>("minutes");
        // The expected minutes are the multiples of the interval below 60, so 7 gives 0, 7, … 56,
        // and an interval of 60 or more leaves only minute 0.
        QTest::newRow("5") << 5 << QList<int>{0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55};
        QTest::newRow("7") << 7 << QList<int>{0, 7, 14, 21, 28, 35, 42, 49, 56};
        QTest::newRow("60") << 60 << QList<int>{0};
        QTest::newRow("90") << 90 << QList<int>{0};
        // An interval of zero or below fires on no minute at all.
        QTest::newRow("0") << 0 << QList<int>{};
        QTest::newRow("-5") << -5 << QList<int>{};
    }
    void checkMinutes()
    {
        QFETCH(int, interval);
        QFETCH(QList<int>, minutes);
        QList<int> fired;
        // Every minute of the hour is tried, so the comparison also proves that no extra minute
        // fires.
        for (int m = 0; m < 60; ++m)
            if (ReminderClock::isCheckMinute(m, interval))
                fired << m;
        QCOMPARE(fired, minutes);
    }

    // The one-minute timer ticks at an arbitrary second and may skip a
    // minute or be paused: the check of a divisible minute is never lost,
    // nor run twice.
    void clockCatchesUpSkippedMinutes()
    {
        ReminderClock clock;
        clock.setInterval(5);
        // Neither tick has reached a minute divisible by 5, so no check is due yet.
        QVERIFY(!clock.shouldCheck(at(10, 3, 59)));
        QVERIFY(!clock.shouldCheck(at(10, 4, 59)));
        QVERIFY(clock.shouldCheck(at(10, 6, 0)));   // :05 slipped between ticks
        QVERIFY(!clock.shouldCheck(at(10, 6, 30)));
        // Reaching :10 counts even though the tick lands one second into that minute.
        QVERIFY(clock.shouldCheck(at(10, 10, 1)));
        QVERIFY(!clock.shouldCheck(at(10, 10, 50))); // same minute: once
        // The minutes from :15 through 12:00 all passed unseen, yet together they give one check,
        // not a backlog.
        QVERIFY(clock.shouldCheck(at(12, 2, 0)));    // after a long pause
        // Setting the interval to 0 stops all further checks.
        clock.setInterval(0);
        QVERIFY(!clock.shouldCheck(at(13, 0, 0)));
    }

    void alignsToTheMinute()
    {
        // The delay is the time left to the next minute plus 200 ms. A tick exactly at 9:00:00
        // waits 60000 + 200, and one at 9:00:59.900 waits 100 + 200, so the timer lands just after
        // the minute turns.
        QCOMPARE(ReminderClock::msecsToNextMinute(QTime(9, 0, 0)), 60200);
        QCOMPARE(ReminderClock::msecsToNextMinute(QTime(9, 0, 59, 900)), 300);
    }

    void optionsInterval_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        // Zero, negative and non-numeric entries all fall back to an interval of 5, and
        // surrounding spaces are ignored.
        QTest::newRow("0") << "0" << 5;
        QTest::newRow("negative") << "-10" << 5;
        QTest::newRow("words") << "ten" << 5;
        QTest::newRow("15") << " 15 " << 15;
    }
    void optionsInterval()
    {
        QFETCH(QString, typed);
        QFETCH(int, stored);
        QCOMPARE(ReminderClock::normalisedInterval(typed), stored);
    }

    void reminderDate_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime ten(QDate(2024, 5, 6), QTime(10, 0));
        // The reminder lies period units before the start. Unit 1 is minutes, 2 hours, 3 days, 4
        // weeks and 5 months, and unit 0 is treated as minutes.
        QTest::newRow("15 min") << ten << 15 << 1 << QDateTime(QDate(2024, 5, 6), QTime(9, 45));
        QTest::newRow("no unit is minutes") << ten << 15 << 0 << QDateTime(QDate(2024, 5, 6), QTime(9, 45));
        QTest::newRow("2 hours") << ten << 2 << 2 << QDateTime(QDate(2024, 5, 6), QTime(8, 0));
        QTest::newRow("1 day over month end") << QDateTime(QDate(2024, 5, 1), QTime(10, 0)) << 1 << 3
                                              << QDateTime(QDate(2024, 4, 30), QTime(10, 0));
        // Two weeks before 6 May is 14 days back, 22 April.
        QTest::newRow("week is 7 days") << ten << 2 << 4 << QDateTime(QDate(2024, 4, 22), QTime(10, 0));
        // Month steps clamp to the last day of a shorter month: 31 March minus one month is 28
        // February in 2023 and 29 February in 2024.
        QTest::newRow("month to end of February") << QDateTime(QDate(2023, 3, 31), QTime(9, 0)) << 1 << 5
                                                  << QDateTime(QDate(2023, 2, 28), QTime(9, 0));
        QTest::newRow("leap February") << QDateTime(QDate(2024, 3, 31), QTime(9, 0)) << 1 << 5
                                       << QDateTime(QDate(2024, 2, 29), QTime(9, 0));
        // 31 March 2024 is a daylight-saving day in much of Europe: wall
        // clock values must not move by an hour.
        QTest::newRow("across a clock change") << QDateTime(QDate(2024, 3, 31), QTime(12, 0)) << 6 << 2
                                               << QDateTime(QDate(2024, 3, 31), QTime(6, 0));
    }
    void reminderDate()
    {
        QFETCH(QDateTime, start);
        QFETCH(int, period);
        QFETCH(int, unit);
        QFETCH(QDateTime, expected);
        QCOMPARE(ReminderUnit::reminderDate(start, period, unit), expected);
    }

    void period_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("value");
        // Only whole non-negative numbers are accepted, optionally padded with spaces.
        QTest::newRow("15") << "15" << true << 15;
        QTest::newRow("0") << " 0 " << true << 0;
        QTest::newRow("decimal") << "1.5" << false << 0;
        QTest::newRow("negative") << "-1" << false << 0;
        QTest::newRow("word") << "soon" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
    }
    void period()
    {
        QFETCH(QString, typed);
        QFETCH(bool, ok);
        QFETCH(int, value);
        // Starting at -7 means a successful parse must really write the value, since 0 is itself a
        // valid result.
        int period = -7;
        QCOMPARE(ReminderUnit::parsePeriod(typed, &period), ok);
        if (ok)
            QCOMPARE(period, value);
    }

    void postpone_data()
    {
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QDateTime>("remDate");
        QTest::addColumn<int>("remPeriod");
        QTest::addColumn<int>("remUnit");
        const QDate d(2024, 6, 3);
        // The event starts at 12:00, now is 10:00.
        QTest::newRow("15 min") << 15 << 1 << QDateTime(d, QTime(10, 15)) << 105 << 1;
        // With now at 10:00 and the start at 12:00, a 15-minute postponement moves the reminder to
        // 10:15 and leaves 105 minutes (10:15 to 12:00) as the new period. Unit 0 comes back as
        // unit 1.
        QTest::newRow("no unit") << 15 << 0 << QDateTime(d, QTime(10, 15)) << 105 << 1;
        // One hour on gives 11:00, which is one hour before the start.
        QTest::newRow("1 hour") << 1 << 2 << QDateTime(d, QTime(11, 0)) << 1 << 2;
        // A day on passes the 12:00 start, so the remaining period is 0 days.
        QTest::newRow("past the start") << 1 << 3 << QDateTime(d.addDays(1), QTime(10, 0)) << 0 << 3;
    }
    void postpone()
    {
        QFETCH(int, period);
        QFETCH(int, unit);
        QFETCH(QDateTime, remDate);
        QFETCH(int, remPeriod);
        QFETCH(int, remUnit);
        const QDate d(2024, 6, 3);
        const ReminderUnit::Postponement p =
            ReminderUnit::postpone(QDateTime(d, QTime(10, 0)), QDateTime(d, QTime(12, 0)), period, unit);
        QCOMPARE(p.reminderDate, remDate);
        QCOMPARE(p.period, remPeriod);
        QCOMPARE(p.unit, remUnit);
    }

    void wholeMonths()
    {
        // Only completed months count. 31 January plus two months would pass 30 March, so the
        // answer is one, while 15 January to 15 March is exactly two.
        QCOMPARE(ReminderUnit::wholeUnitsBetween(QDateTime(QDate(2024, 1, 31), QTime(9, 0)),
                                                 QDateTime(QDate(2024, 3, 30), QTime(9, 0)), 5),
                 1);
        QCOMPARE(ReminderUnit::wholeUnitsBetween(QDateTime(QDate(2024, 1, 15), QTime(9, 0)),
                                                 QDateTime(QDate(2024, 3, 15), QTime(9, 0)), 5),
                 2);
    }
};

// QTEST_APPLESS_MAIN runs the slots without constructing any application object.
QTEST_APPLESS_MAIN(tst_ReminderTimes)
#include "tst_ReminderTimes.moc"
