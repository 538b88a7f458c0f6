// The calendar's own queries run on every engine: the day's events by date
// range, and the reminders due by comparing dates.
#include "core/calendar/CalendarSql.h"
#include "core/calendar/ReminderQueries.h"

#include "CalendarEngines.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace tess;

// Runs once per engine row from initTestCase_data; init skips a row whose engine has no gateway.
class tst_CalendarQueries : public QObject
{
    Q_OBJECT

    CalendarEngines m_dbs;
    // A fixed "now" on the fixture's day: event 1's reminder at 09:30 is due and event 2's at
    // 09:31 is not yet.
    const QDateTime m_now{QDate(2024, 5, 6), QTime(9, 30)};

    // Loaded once into each database by initTestCase; the slots only read it.
    static QStringList fixture()
    {
        return {
            "insert into Person (PKey, FirstName, LastName) values (7, 'Ann', 'Cole'), (8, 'Bob', 'Dee')",
            // 1 and 2 are user 1's, 3 is user 2's with Ann invited; 4 the
            // next day just after midnight, 5 the day before just before it.
            "insert into Calendar (PKey, ESubject, StartDate, UserRecord, Initiator, Remind, RemDate) values "
            "(1, 'Due', '2024-05-06 10:00:00', 1, 7, 1, '2024-05-06 09:30:00'), "
            "(2, 'Not yet', '2024-05-06 23:59:59', 1, 7, 1, '2024-05-06 09:31:00'), "
            "(3, 'Invite', '2024-05-06 00:00:00', 2, 8, 0, NULL), "
            "(4, 'Tomorrow', '2024-05-07 00:00:00', 1, 7, 0, NULL), "
            "(5, 'Yesterday', '2024-05-05 23:59:59', 1, 7, 1, '2024-05-05 09:00:00')",
            "insert into CalParticipant (PKey, CalendarKey, PersonKey, Remind, RemDate) values "
            "(30, 3, 7, 1, '2024-05-06 09:00:00'), (31, 3, 8, 1, '2024-05-06 09:00:00'), (32, 1, 7, 0, NULL)",
        };
    }
    std::unique_ptr<DataGateway> gateway() { return m_dbs.gateway(); }
    // Returns the PKey values in result order, or one "error: ..." item so a failing query shows
    // in the QCOMPARE diff rather than as an empty list; the recordCount check keeps an empty
    // result from being read.
    static QStringList keys(DataGateway &gateway, const QString &sql)
    {
        Recordset rs;
        const DataStatus st = gateway.openRecordset(rs, sql);
        if (!st)
            return {QStringLiteral("error: ") + st.description};
        QStringList out;
        for (rs.moveFirst(); rs.recordCount() > 0 && !rs.isEof(); rs.moveNext())
            out << rs.value(QStringLiteral("PKey")).toString();
        return out;
    }

private slots:
    void initTestCase_data() { CalendarEngines::addRows(); }
    void initTestCase()
    {
        const QString error = m_dbs.create(QStringLiteral("calqueries"), fixture());
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    void cleanupTestCase() { m_dbs.drop(); }
    void init() { SKIP_WITHOUT_ENGINE(m_dbs); }

    void eventsOfTheDay()
    {
        auto g = gateway();
        // Events 4 (next day at 00:00:00) and 5 (day before at 23:59:59) fall outside, so the
        // range includes its start and excludes the next midnight; event 3 belongs to user 2.
        QCOMPARE(keys(*g, CalendarSql::ownEvents(m_now.date(), 1)), (QStringList{"1", "2"}));
        // Person 7 takes part in 3 (row 30) and 1 (row 32); the expected order puts 3 at 00:00
        // before 1 at 10:00.
        QCOMPARE(keys(*g, CalendarSql::participantEvents(m_now.date(), 7)), (QStringList{"3", "1"}));
        QCOMPARE(keys(*g, CalendarSql::ownEvents(m_now.date().addDays(1), 1)), (QStringList{"4"}));
    }

    void remindersDue()
    {
        auto g = gateway();
        // Own reminders due are 1 (09:30, not after now) and 5 (the day before); 2 at 09:31 is
        // later and 3 and 4 have Remind 0.
        QCOMPARE(keys(*g, ReminderQueries::dueOwn(ReminderQueries::ownFilter(1, m_now))), (QStringList{"1", "5"}));
        // Person 7's row 30 on event 3 is due at 09:00, while row 32 on event 1 has Remind 0.
        QCOMPARE(keys(*g, ReminderQueries::dueParticipant(ReminderQueries::participantFilter(7, m_now))),
                 (QStringList{"3"}));
        QCOMPARE(keys(*g, ReminderQueries::windowParticipant(ReminderQueries::participantFilter(7, m_now))),
                 (QStringList{"3"}));
        // No person: no participant reminders at all (not those of person 0).
        QVERIFY(ReminderQueries::dueParticipant(ReminderQueries::participantFilter(0, m_now)).isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_CalendarQueries)
#include "tst_CalendarQueries.moc"
