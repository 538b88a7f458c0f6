// The money account's store: read and started new, the blank name refused,
// the account and its pages' rows kept together or not at all.

#include "core/editors/account/AccountStore.h"

#include "../StoreTestDatabase.h"

using namespace tess;

// STORE_TEST_MAIN builds one instance per engine name, sqlite and then postgres, and runs every
// case on each.
class TestAccountStore : public QObject
{
    Q_OBJECT

public:
    explicit TestAccountStore(QString engine) : m_engine(std::move(engine)) {}

private:
    QString m_engine;
    // Opened once in initTestCase and dropped in cleanupTestCase; init empties and refills the two
    // tables before each case.
    StoreTestDatabase m_db;

    AccountRecord load(AccountStore &store, qint64 key, const AccountStore::Presets &presets = {})
    {
        return m_db.load<AccountRecord>(store, key, presets);
    }
    // The pages' rows: one movement on the account.
    AccountStore::RowWriter movement()
    {
        // The writer inserts one MonAccountAction row of amount 10 under the key it is handed. A
        // failed insert becomes a failure status, so save sees the pages' rows fail.
        return [this](DataGateway &, qint64 key) {
            return m_db.exec(QStringLiteral("insert into MonAccountAction (AccountKey, Amount) values (%1, 10)").arg(key))
                       ? DataStatus::success()
                       : DataStatus::failure(0, QStringLiteral("movement not written"));
        };
    }

private slots:
    void initTestCase()
    {
        // Opening fails when the engine has no database to offer, which for postgres means no test
        // server; the whole run is then skipped.
        if (!m_db.open(m_engine, QStringLiteral("accountstore")))
            QSKIP("no test PostgreSQL server");
    }
    void cleanupTestCase() { m_db.close(); }
    void init()
    {
        m_db.clear({"MonAccountAction", "MonAccount"});
        // Account 3003 starts with one movement of 40 at rate 1. That movement is why onHand reads
        // nonzero for it.
        m_db.exec("insert into MonAccount (PKey, AccountName, CurrencyName, CompanyKey, PersonKey, Swift, "
                  "Categories, cType) values (3003, 'Main', 'eur', 7, 5, 'AB12', 2, 1)");
        m_db.exec("insert into MonAccountAction (AccountKey, Amount, CurrRate) values (3003, 40, 1)");
    }

    void loadsTheStoredAccount()
    {
        AccountStore store;
        const AccountRecord r = load(store, 3003);
        QCOMPARE(r.name, QStringLiteral("Main"));
        QCOMPARE(r.currency, QStringLiteral("eur"));
        QCOMPARE(r.company, 7);
        QCOMPARE(r.person, 5);
        QCOMPARE(r.swift, QStringLiteral("AB12"));
        QCOMPARE(r.category, 2);
        double onHand = -1;
        QVERIFY(AccountStore::onHand(m_db.gateway(), 3003, &onHand).ok);
        QVERIFY(onHand != 0);
        // An unknown key is not an error: onHand still reports ok and gives 0.
        QVERIFY(AccountStore::onHand(m_db.gateway(), 9999, &onHand).ok);
        QCOMPARE(onHand, 0.0);

        // Key 0 starts a new record, and the presets {4, 6} become its category and type while the
        // name stays empty.
        const AccountRecord fresh = load(store, 0, {4, 6});
        QVERIFY(store.isNew());
        QCOMPARE(fresh.category, 4);
        QCOMPARE(fresh.type, 6);
        QVERIFY(fresh.name.isEmpty());
    }

    void blankNameIsRefused()
    {
        AccountStore store;
        AccountRecord r = load(store, 0);
        // A name of spaces only counts as blank, so save refuses it with the message. It writes
        // neither the account nor the movement, and both tables keep init's single row.
        r.name = QStringLiteral("   ");
        const DataStatus st = store.save(m_db.gateway(), &r, 1, true, movement());
        QVERIFY(!st.ok);
        QCOMPARE(st.description, QStringLiteral("You should enter Account name"));
        QCOMPARE(m_db.count(QStringLiteral("MonAccount")), 1);
        QCOMPARE(m_db.count(QStringLiteral("MonAccountAction")), 1);
    }

    void savesTheAccountAndItsRowsOrNothing()
    {
        AccountStore store;
        AccountRecord r = load(store, 0);
        r.name = QStringLiteral("Cash");
        // A writer that always fails: the account insert must be undone with it, so MonAccount
        // keeps one row and r.key stays 0.
        const AccountStore::RowWriter failing = [](DataGateway &, qint64) {
            return DataStatus::failure(0, QStringLiteral("row refused"));
        };
        QVERIFY(!store.save(m_db.gateway(), &r, 1, true, failing).ok);
        QCOMPARE(m_db.count(QStringLiteral("MonAccount")), 1);
        QCOMPARE(r.key, 0);

        // With a working writer the account gets a new positive key, and its movement is written
        // under that same key.
        QVERIFY(store.save(m_db.gateway(), &r, 1, true, movement()).ok);
        QVERIFY(r.key > 0);
        QCOMPARE(m_db.count(QStringLiteral("MonAccount")), 2);
        QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from MonAccountAction where AccountKey=%1").arg(r.key))
                     .toInt(),
                 1);
        // Rows alone: the account row is not written when it was not edited.
        r.name = QStringLiteral("not saved");
        // Passing false as the fourth argument saves the rows alone: the changed name is not
        // written, and AccountName stays Cash.
        QVERIFY(store.save(m_db.gateway(), &r, 1, false, movement()).ok);
        QCOMPARE(m_db.scalar(QStringLiteral("select AccountName from MonAccount where PKey=%1").arg(r.key)).toString(),
                 QStringLiteral("Cash"));
        QString why;
        // deleteBlock succeeds as a read and puts its reason in why: the movement just written
        // blocks deleting the account.
        QVERIFY(AccountStore::deleteBlock(m_db.gateway(), r.key, &why).ok);
        QCOMPARE(why, QStringLiteral("You can't delete. You have transactions for this Account"));
    }
};

// Sums the failure counts of the sqlite run and the postgres run into the exit code.
STORE_TEST_MAIN(TestAccountStore)
#include "tst_AccountStore.moc"
