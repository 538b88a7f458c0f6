// The person's store: a person read and started new, the blank name
// refused, the person and the pages the user changed kept together or not
// at all.

#include "core/editors/person/PersonStore.h"
#include "core/feeds/CalendarFeed.h"

#include "../StoreTestDatabase.h"

using namespace tess;

// Checks PersonStore against one engine's database: loading a stored or new person, refusing a
// blank name, and saving the person with its pages so that either everything is stored or nothing
// is.
class TestPersonStore : public QObject
{
    Q_OBJECT

public:
    explicit TestPersonStore(QString engine) : m_engine(std::move(engine)) {}

private:
    QString m_engine;
    // Opened per engine in initTestCase and closed at the end; its clear, exec, count, scalar and
    // load serve every case.
    StoreTestDatabase m_db;

    // Presets default to none; newPersonTakesThePresets passes category, type and company in that
    // order.
    PersonRecord load(PersonStore &store, qint64 key, const PersonStore::Presets &presets = {})
    {
        return m_db.load<PersonRecord>(store, key, presets);
    }
    // One marketing row whose first cell, 1001, is the document init inserts as "Offer"; that name
    // comes back in deleteBlock's reason.
    static QVector<QStringList> marketingRow()
    {
        return {{QStringLiteral("1001"), QStringLiteral("Offer"), QStringLiteral("2024-05-01"), QStringLiteral("Email"),
                 QStringLiteral("sent"), QString()}};
    }

private slots:
    void initTestCase()
    {
        if (!m_db.open(m_engine, QStringLiteral("personstore")))
            QSKIP("no test PostgreSQL server");
    }
    void cleanupTestCase() { m_db.close(); }
    void init()
    {
        // The tables are emptied first, so every case starts with exactly one person, key 5005,
        // and the counts below build on that.
        m_db.clear({"Marketing", "Person", "Document", "Company"});
        // Company 7007 is the one the presets and the stored person point at.
        m_db.exec("insert into Company (PKey, CompanyName, Fullname) values (7007, 'Acme', '')");
        m_db.exec("insert into Document (PKey, DocumentName) values (1001, 'Offer')");
        // Stored fields map to record members under other names: CompanyKey to company, Company to
        // companyName, Categories to category and cType to type.
        m_db.exec("insert into Person (PKey, FirstName, MiddleName, LastName, Fullname, CompanyKey, Company, "
                  "Categories, cType, HourlyRate, Birthday, City) values (5005, 'Ann', 'B', 'Lee', 'Ann B Lee', 7007, "
                  "'Acme', 2, 3, 12.5, '1980-02-03 00:00:00', 'Oslo')");
    }

    void loadsTheStoredPerson()
    {
        PersonStore store;
        const PersonRecord r = load(store, 5005);
        QCOMPARE(r.key, 5005);
        QCOMPARE(r.firstName, QStringLiteral("Ann"));
        QCOMPARE(r.lastName, QStringLiteral("Lee"));
        QCOMPARE(r.company, 7007);
        QCOMPARE(r.companyName, QStringLiteral("Acme"));
        QCOMPARE(r.category, 2);
        QCOMPARE(r.type, 3);
        QCOMPARE(r.hourlyRate, 12.5);
        // The birthday is stored with a midnight time and reads back as a plain date.
        QCOMPARE(r.birthday, QDate(1980, 2, 3));
        QCOMPARE(r.city, QStringLiteral("Oslo"));
        QVERIFY(!store.isNew());
    }

    // Both key 0 and a key that no row has give a new person.
    void newPersonTakesThePresets_data()
    {
        QTest::addColumn<qint64>("key");
        QTest::newRow("key 0") << qint64(0);
        QTest::newRow("key no row has") << qint64(9999);
    }
    void newPersonTakesThePresets()
    {
        QFETCH(qint64, key);
        PersonStore store;
        // The presets fill category 4, type 6 and company 7007, while the key stays 0.
        const PersonRecord r = load(store, key, {4, 6, 7007});
        QVERIFY(store.isNew());
        QCOMPARE(r.key, 0);
        QCOMPARE(r.category, 4);
        QCOMPARE(r.type, 6);
        QCOMPARE(r.company, 7007);
        QVERIFY(!r.birthday.isValid()); // no made-up birthday
    }

    // Only blanks count as empty; either name alone is enough.
    void blankNameIsRefused_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<bool>("refused");
        QTest::newRow("both empty") << QString() << QString() << true;
        QTest::newRow("blanks only") << QStringLiteral("  ") << QStringLiteral(" ") << true;
        QTest::newRow("first name") << QStringLiteral("Bo") << QString() << false;
        QTest::newRow("last name") << QString() << QStringLiteral("Ray") << false;
    }
    void blankNameIsRefused()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(bool, refused);
        PersonStore store;
        PersonRecord r = load(store, 0);
        r.firstName = first;
        r.lastName = last;
        // refusal checks the record without the database and returns the same text that a failed
        // save puts in its description.
        QCOMPARE(PersonStore::refusal(r), refused ? QStringLiteral("You should enter Person Name") : QString());
        const DataStatus st = store.save(m_db.gateway(), &r, 1);
        QCOMPARE(st.ok, !refused);
        // A refused save leaves only person 5005; an accepted one adds the new person.
        QCOMPARE(m_db.count(QStringLiteral("Person")), refused ? 1 : 2);
        if (refused)
            QCOMPARE(st.description, QStringLiteral("You should enter Person Name"));
    }

    // Saves a new person with a blank middle name, company preset 7007 and one marketing row.
    void savesThePersonWithItsPages()
    {
        PersonStore store;
        PersonRecord r = load(store, 0, {0, 0, 7007});
        r.firstName = QStringLiteral("Bo");
        r.middleName = QStringLiteral("  ");
        r.lastName = QStringLiteral("Ray");
        PersonStore::Pages pages;
        pages.marketing = marketingRow();
        QVERIFY(store.save(m_db.gateway(), &r, 1, pages).ok);
        QVERIFY(r.key > 0);
        // The blank middle name is dropped from Fullname.
        QCOMPARE(m_db.scalar(QStringLiteral("select Fullname from Person where PKey=%1").arg(r.key)).toString(),
                 QStringLiteral("Bo Ray"));
        QCOMPARE(m_db.scalar(QStringLiteral("select CompanyKey from Person where PKey=%1").arg(r.key)).toInt(), 7007);
        QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from Marketing where PersonKey=%1").arg(r.key)).toInt(),
                 1);
        // A second OK updates the same row.
        r.lastName = QStringLiteral("Rae");
        // The record now carries the key the first save gave it, so this save updates that row;
        // the count stays at 5005 plus the one new person.
        QVERIFY(store.save(m_db.gateway(), &r, 1).ok);
        QCOMPARE(m_db.count(QStringLiteral("Person")), 2);
        // The marketing row now keeps the person from being deleted.
        QString why;
        // ok reports on the query, while the reason for refusing a delete comes back in why; it is
        // empty for 5005, who has no marketing rows.
        QVERIFY(PersonStore::deleteBlock(m_db.gateway(), r.key, &why).ok);
        QCOMPARE(why, QStringLiteral("You can't delete. Person received marketing documents: Offer"));
        QVERIFY(PersonStore::deleteBlock(m_db.gateway(), 5005, &why).ok);
        QCOMPARE(why, QString());
    }

    // A person entered in the editor is the entering user's at once: their
    // calendar feed carries the birthday without a later edit.
    void newPersonIsWhoEnteredItsAndInTheirFeed()
    {
        PersonStore store;
        PersonRecord r = load(store, 0);
        r.firstName = QStringLiteral("Nina");
        r.lastName = QStringLiteral("Nord");
        const QDate today = QDate::currentDate();
        // Uses the year 1990 with the month and day five days from now, a date that the feed read
        // for today is expected to list.
        r.birthday = QDate(1990, today.addDays(5).month(), today.addDays(5).day());
        if (!r.birthday.isValid()) // 29 February
            r.birthday = QDate(1990, 3, 1);
        // User 3 saves, and UserRecord is expected to hold 3 straight away.
        QVERIFY(store.save(m_db.gateway(), &r, 3).ok);
        QCOMPARE(m_db.scalar(QStringLiteral("select UserRecord from Person where PKey=%1").arg(r.key)).toInt(), 3);
        FeedUser user;
        user.key = 3;
        user.administrator = true;
        // The feed user is 3, the one who entered the person, with administrator and birthdays
        // set.
        user.birthdays = true;
        CalendarFeedItems items;
        QVERIFY(CalendarFeed::read(m_db.gateway(), user, today, &items).ok);
        // Exactly one event is expected, keyed by the new person.
        QCOMPARE(items.eventKeys, QVector<int>{int(r.key)});
        QVERIFY(items.events.value(0).summary.startsWith(QStringLiteral("Nina Nord ")));
    }

    // A page that cannot be written makes the whole save fail with no person row; the same record
    // and pages then save in full.
    void failingPageStoresNothing()
    {
        PersonStore store;
        PersonRecord r = load(store, 0);
        r.lastName = QStringLiteral("Ray");
        PersonStore::Pages pages;
        pages.marketing = marketingRow();
        {
            // The Marketing table is gone only inside this block; leaving the block brings the
            // table back before the second save.
            StoreTestDatabase::MissingTable away(m_db, QStringLiteral("Marketing"));
            QVERIFY(!store.save(m_db.gateway(), &r, 1, pages).ok);
        }
        QCOMPARE(m_db.count(QStringLiteral("Person")), 1); // the person left out too
        // The key stays 0, so the next save inserts instead of updating a row that was never kept.
        QCOMPARE(r.key, 0);
        // The edits are still there for another OK, which stores both once.
        const DataStatus again = store.save(m_db.gateway(), &r, 1, pages);
        QVERIFY2(again.ok, qPrintable(again.text()));
        QCOMPARE(m_db.count(QStringLiteral("Person")), 2);
        QCOMPARE(m_db.count(QStringLiteral("Marketing")), 1);
    }
};

// Entry point that STORE_TEST_MAIN sets up for this class.
STORE_TEST_MAIN(TestPersonStore)
#include "tst_PersonStore.moc"
