/*
 * Checks the day view's logic without a database: DayGridLayout turns DayEvent values into DaySlot
 * rows, merges in participant events and builds the day's title; CalendarSql builds the date-range
 * condition; EventTimes reads typed times and derives a new event's start and finish. event()
 * builds events on one fixed day, and around10() flattens the layout into "h:mm=key" strings for
 * the rows from 10:00 to 11:00, so each case compares one short list.
 */
#include "core/calendar/CalendarSql.h"
#include "core/calendar/DayGridLayout.h"
#include "core/calendar/EventTimes.h"

#include <QTest>

using namespace tess;

class tst_DayGrid : public QObject
{
    Q_OBJECT

    static DayEvent event(qint64 key, int hour, int minute, const QString &subject = QString())
    {
        DayEvent e;
        e.key = key;
        e.subject = subject.isEmpty() ? QStringLiteral("E%1").arg(key) : subject;
        e.start = QDateTime(QDate(2024, 5, 6), QTime(hour, minute));
        return e;
    }
    // "hh:mm=key" for the rows from 10:00 to 11:00 (key 0 for an empty row).
    static QStringList around10(const QVector<DayEvent> &events)
    {
        QStringList rows;
        for (const DaySlot &s : DayGridLayout::layout(events))
            if (s.timeCode() >= 1000 && s.timeCode() <= 1100)
                rows << QStringLiteral("%1:%2=%3").arg(s.hour).arg(s.minuteText()).arg(s.event >= 0 ? events[s.event].key : 0);
        return rows;
    }

private slots:
    void emptyDayHasTwoRowsPerHour()
    {
        const QVector<DaySlot> rows = DayGridLayout::layout({});
        // An empty day gives one row per half hour, 00:00 to 23:30; rowOfEight finds the 08:00
        // row.
        QCOMPARE(rows.size(), 48);
        QCOMPARE(rows[DayGridLayout::rowOfEight(rows)].timeCode(), 800);
        QCOMPARE(rows.last().timeCode(), 2330);
    }

    void placement_data()
    {
        QTest::addColumn<QVector<DayEvent>>("events");
        QTest::addColumn<QStringList>("rows");
        // Events at a half hour take that row and each extra one at the same time adds a row; an
        // event between half hours gets a row of its own, and empty half-hour rows stay.
        QTest::newRow("two at 10:00") << QVector<DayEvent>{event(1, 10, 0), event(2, 10, 0)}
                                      << QStringList{"10:00=1", "10:00=2", "10:30=0", "11:00=0"};
        QTest::newRow("10:15 between") << QVector<DayEvent>{event(3, 10, 15)}
                                       << QStringList{"10:00=0", "10:15=3", "10:30=0", "11:00=0"};
        QTest::newRow("half hour and after") << QVector<DayEvent>{event(4, 10, 30), event(5, 10, 30), event(6, 10, 45)}
                                             << QStringList{"10:00=0", "10:30=4", "10:30=5", "10:45=6", "11:00=0"};
    }
    void placement()
    {
        QFETCH(QVector<DayEvent>, events);
        QFETCH(QStringList, rows);
        QCOMPARE(around10(events), rows);
    }

    // Participant events come from a second query: they are placed in time
    // order with the own ones, marked, and their subject names who invited.
    void participantEventsInTimeOrder()
    {
        DayEvent invited = event(9, 10, 10, QStringLiteral("Budget"));
        DayEvent ownAlsoInvited = event(1, 10, 20);
        // The subject names are paired with the participant events in order; the invited event
        // keyed 1 is dropped because an own event already has key 1, so "Me" is never used and two
        // events remain.
        const QVector<DayEvent> merged =
            DayGridLayout::merge({event(1, 10, 20)}, {invited, ownAlsoInvited}, {QStringLiteral("Ann Cole"), QStringLiteral("Me")});
        QCOMPARE(merged.size(), 2);
        QCOMPARE(merged[0].key, 9);
        QVERIFY(merged[0].foreign);
        QCOMPARE(merged[0].subject, QStringLiteral("From Ann Cole: Budget"));
        QVERIFY(!merged[1].foreign);
        QCOMPARE(around10(merged), (QStringList{"10:00=0", "10:10=9", "10:20=1", "10:30=0", "11:00=0"}));
    }

    void title()
    {
        // The exact title text, with its commas and the two blanks before the year.
        QCOMPARE(DayGridLayout::title(QDate(2024, 5, 6)), QStringLiteral("Monday, May,06,  2024"));
    }

    void dayRange()
    {
        // The range uses #month/day/year# literals and ends at the next midnight, here crossing
        // into the next year.
        QCOMPARE(CalendarSql::onDay(QStringLiteral("startdate"), QDate(2024, 12, 31)),
                 QStringLiteral("startdate >= #12/31/2024# AND startdate < #01/01/2025#"));
        // Person 0 gives no query text at all.
        QVERIFY(CalendarSql::participantEvents(QDate(2024, 1, 1), 0).isEmpty());
    }

    void times_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QTime>("time");
        QTest::newRow("14:30") << "14:30" << QTime(14, 30);
        // Blanks around the time are trimmed and single digits accepted; 24:00, 12:60, digits
        // without a colon and words give an invalid QTime.
        QTest::newRow("9:5") << " 9:5 " << QTime(9, 5);
        QTest::newRow("24:00") << "24:00" << QTime();
        QTest::newRow("12:60") << "12:60" << QTime();
        QTest::newRow("1430") << "1430" << QTime();
        QTest::newRow("words") << "noon" << QTime();
    }
    void times()
    {
        QFETCH(QString, typed);
        QFETCH(QTime, time);
        QCOMPARE(EventTimes::parse(typed), time);
    }

    void newEventFromSlot()
    {
        // Slot code 1430 starts at 14:30; the finish is 30 minutes later, so 23:45 ends at 00:15
        // the next day.
        const QDateTime start = EventTimes::newStart(QDate(2024, 5, 6), 1430);
        QCOMPARE(start, QDateTime(QDate(2024, 5, 6), QTime(14, 30)));
        QCOMPARE(EventTimes::newFinish(start), QDateTime(QDate(2024, 5, 6), QTime(15, 0)));
        QCOMPARE(EventTimes::newFinish(QDateTime(QDate(2024, 5, 6), QTime(23, 45))),
                 QDateTime(QDate(2024, 5, 7), QTime(0, 15)));
        // 2575 would be hour 25 and minute 75, and the result is 08:00 rather than an invalid
        // time.
        QCOMPARE(EventTimes::fromTimeCode(2575), QTime(8, 0));
    }
};

QTEST_APPLESS_MAIN(tst_DayGrid)
#include "tst_DayGrid.moc"
