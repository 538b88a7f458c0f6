// The calendar event and its participants as the event editor reads,
// checks and saves them, on both engines.

#include "core/editors/event/EventStore.h"

#include "core/calendar/ReminderUnit.h"
#include "core/data/FieldHelpers.h"

#include "../../../support/EngineTestCase.h"

#include <QTest>

using namespace tess;

// Each engine gets its own instance of this class; the engine name passed in decides which
// database ENGINE_TEST_OPEN opens in initTestCase.
class TestEventStore : public EngineTestCase
{
    Q_OBJECT

public:
    explicit TestEventStore(QString engine) : EngineTestCase(std::move(engine)) {}

private:
    // Builds a six-column participant grid row. The key, name, person and notes columns are
    // filled; the other columns stay empty strings.
    static QStringList participant(const QString &rowKey, const QString &name, qint64 person, const QString &notes = {})
    {
        QStringList r(6);
        r[ParticipantColumn::Key] = rowKey;
        r[ParticipantColumn::Name] = name;
        // A person key of 0 or below leaves the column blank, which is how a row without a person
        // looks, such as the blank fourth row in savedEventRemindsEveryParticipantOnce.
        r[ParticipantColumn::Person] = person > 0 ? QString::number(person) : QString();
        r[ParticipantColumn::Notes] = notes;
        return r;
    }

private slots:
    void initTestCase() { ENGINE_TEST_OPEN("eventstore"); }
    void cleanupTestCase() { closeDatabase(); }
    // Runs before every test, so each test starts from the same three tables. Person 6 has a first
    // name padded with spaces and an empty middle name, and participantNameSkipsBlankParts relies
    // on both. Event 101 is owned by user 4 and has one participant, row 10 for person 6.
    void init()
    {
        for (const char *t : {"CalParticipant", "Calendar", "Person"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        exec("insert into Person (PKey, FirstName, MiddleName, LastName) values (6, ' Ann ', '', 'Cole')");
        exec("insert into Person (PKey, FirstName, LastName) values (7, 'Bo', 'Lind')");
        exec("insert into Calendar (PKey, ESubject, ELocation, StartDate, FinishDate, Remind, RemPeriod, RemUnit, Status, "
             "UserRecord) values (101, 'Review', 'Room 2', '2026-03-02 10:00:00', '2026-03-02 11:30:00', 1, 2, 2, 3, 4)");
        exec("insert into CalParticipant (PKey, CalendarKey, PersonKey, Notes) values (10, 101, 6, 'brings slides')");
    }

    // Only key 101 finds a row. Key 0 and the absent key 9 both start a new event at the slot
    // instead: the date given to load with slot 1430, which starts at 14:30, with the defaults of
    // 15 and unit 1 for the reminder.
    void loadReadsTheRowOrStartsAtTheSlot_data()
    {
        QTest::addColumn<qint64>("key");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("unit");
        // Event 101 belongs to user 4, so only another user such as 3 gets it read-only. A new or
        // unfound event is read-only for nobody.
        QTest::addColumn<bool>("readOnlyForUser3");
        QTest::newRow("stored") << qint64(101) << "Review" << QDateTime(QDate(2026, 3, 2), QTime(10, 0)) << 2 << 2 << true;
        QTest::newRow("new") << qint64(0) << "" << QDateTime(QDate(2026, 5, 1), QTime(14, 30)) << 15 << 1 << false;
        QTest::newRow("missing key") << qint64(9) << "" << QDateTime(QDate(2026, 5, 1), QTime(14, 30)) << 15 << 1
                                     << false;
    }
    void loadReadsTheRowOrStartsAtTheSlot()
    {
        QFETCH(qint64, key);
        QFETCH(QString, subject);
        QFETCH(QDateTime, start);
        QFETCH(int, period);
        QFETCH(int, unit);
        QFETCH(bool, readOnlyForUser3);
        EventStore store;
        EventRecord r;
        // The date and slot only matter when the key gives no row.
        QVERIFY(store.load(*m_gateway, key, QDate(2026, 5, 1), 1430, &r).ok);
        QCOMPARE(r.subject, subject);
        QCOMPARE(r.start, start);
        // The finish comes after the start in every row, including a started-new event.
        QVERIFY(r.finish > r.start);
        QCOMPARE(r.period, period);
        QCOMPARE(r.unit, unit);
        QCOMPARE(EventStore::readOnlyFor(r, 3), readOnlyForUser3);
        QVERIFY(!EventStore::readOnlyFor(r, 4));
        Recordset people;
        // participants is given no key. The count follows the key that the load call just before
        // used: one participant for 101, none otherwise.
        QVERIFY(store.participants(*m_gateway, &people).ok);
        QCOMPARE(people.recordCount(), key == 101 ? 1 : 0);
    }

    // refusal returns the message for a record that save must not write, or an empty string. A
    // subject of only spaces counts as blank, and a period of 0 is still accepted.
    void refusals_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<int>("period");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank subject") << "  " << 15 << EventStore::blankSubjectMessage();
        QTest::newRow("period below 0") << "Call" << -1 << EventStore::periodMessage();
        QTest::newRow("fine") << "Call" << 0 << QString();
    }
    void refusals()
    {
        QFETCH(QString, subject);
        QFETCH(int, period);
        QFETCH(QString, message);
        EventStore store;
        EventRecord r;
        QVERIFY(store.load(*m_gateway, 0, QDate(2026, 5, 1), 900, &r).ok);
        r.subject = subject;
        r.period = period;
        QCOMPARE(EventStore::refusal(r), message);
        // Only refused records go on to save here. "fine" stops after the static check.
        if (message.isEmpty())
            return;
        // save reports the same text as refusal and writes nothing, so Calendar still holds only
        // the row from init.
        const DataStatus st = store.save(*m_gateway, &r, {}, 3, 6);
        QVERIFY(!st.ok);
        QCOMPARE(st.text(), message);
        QCOMPARE(scalar("select count(*) from Calendar").toInt(), 1);
    }

    void savedEventRemindsEveryParticipantOnce()
    {
        EventStore store;
        EventRecord r;
        QVERIFY(store.load(*m_gateway, 0, QDate(2026, 5, 1), 900, &r).ok);
        r.subject = "Call";
        // Typed the wrong way round: stored in order.
        r.start = QDateTime(QDate(2026, 5, 1), QTime(11, 0));
        r.finish = QDateTime(QDate(2026, 5, 1), QTime(10, 0));
        r.remind = true;
        r.period = 30;
        r.unit = 1;
        // The rows name Ann twice and end with a row that has neither name nor person. Only two
        // participants are expected to be stored, Ann once and Bo.
        const QVector<QStringList> rows = {participant({}, "Ann Cole", 6), participant({}, "Bo Lind", 7, "late"),
                                           participant({}, "Ann Cole", 6), participant({}, {}, 0)};
        const DataStatus st = store.save(*m_gateway, &r, rows, 3, 6);
        QVERIFY2(st.ok, qPrintable(st.text()));
        // save gives a new event its key through the record, and the second save below depends on
        // that.
        QVERIFY(r.key > 0);
        // The earlier of the two times becomes the start.
        QCOMPARE(r.start.time(), QTime(10, 0));
        const QString key = QString::number(r.key);
        // The last two arguments of save land in the row: 6 as Initiator and 3 as UserRecord.
        QCOMPARE(scalar("select Initiator from Calendar where PKey=" + key).toInt(), 6);
        QCOMPARE(scalar("select UserRecord from Calendar where PKey=" + key).toInt(), 3);
        // The event and every participant get the same reminder date, worked out from the stored
        // start and 30 of unit 1.
        const QDateTime remDate = ReminderUnit::reminderDate(r.start, 30, 1);
        QCOMPARE(dateOrToday(scalar("select RemDate from Calendar where PKey=" + key)), remDate);
        QCOMPARE(scalar("select count(*) from CalParticipant where CalendarKey=" + key).toInt(), 2);
        QCOMPARE(scalar("select count(*) from CalParticipant where Remind=1 and CalendarKey=" + key).toInt(), 2);
        QCOMPARE(dateOrToday(scalar("select max(RemDate) from CalParticipant where CalendarKey=" + key)), remDate);
        // A second save updates the same event.
        r.notes = "agenda";
        QVERIFY(store.save(*m_gateway, &r, rows, 3, 6).ok);
        QCOMPARE(scalar("select count(*) from Calendar").toInt(), 2);
    }

    // One participant that cannot be written undoes the whole save. The event keeps its old
    // subject and the participant table stays at its single row.
    void aRefusedParticipantStoresNothing()
    {
        EventStore store;
        EventRecord r;
        QVERIFY(store.load(*m_gateway, 101, QDate(2026, 5, 1), 900, &r).ok);
        r.subject = "Changed";
        // A participant whose person is no number cannot be written.
        QStringList broken = participant({}, "Bo Lind", 0);
        broken[ParticipantColumn::Person] = "seven";
        // The first row carries key "10", so it refers to the participant that is already stored.
        const DataStatus st = store.save(*m_gateway, &r, {participant("10", "Ann Cole", 6), broken}, 4, 6);
        QVERIFY(!st.ok);
        QCOMPARE(scalar("select ESubject from Calendar where PKey=101").toString(), "Review");
        QCOMPARE(scalar("select count(*) from CalParticipant").toInt(), 1);
    }

    void removeTakesTheParticipantsAlong()
    {
        // Participant 11 belongs to event 102, which has no Calendar row. It must survive the
        // removal of 101.
        exec("insert into CalParticipant (PKey, CalendarKey, PersonKey) values (11, 102, 7)");
        QVERIFY(EventStore::remove(*m_gateway, 101).ok);
        QCOMPARE(scalar("select count(*) from Calendar").toInt(), 0);
        QCOMPARE(scalar("select count(*) from CalParticipant").toInt(), 1); // another event's
        // Removing a key that no longer exists still reports success.
        QVERIFY(EventStore::remove(*m_gateway, 101).ok); // gone already: nothing to do
    }

    // Person 6 is stored as ' Ann ', '' and 'Cole'. The padding is trimmed and the empty middle
    // name is dropped, giving "Ann Cole" with one space between the parts.
    void participantNameSkipsBlankParts()
    {
        DataStatus st;
        QCOMPARE(EventStore::participantName(*m_gateway, 6, &st), "Ann Cole");
        QVERIFY(st.ok);
        // An unknown person gives an empty name.
        QCOMPARE(EventStore::participantName(*m_gateway, 99, &st), QString());
    }
};

int main(int argc, char **argv) { return runOnEveryEngine<TestEventStore>(argc, argv); }
#include "tst_EventStore.moc"
