// The company's store: a company read with its parent's name and started
// new, the blank name and a parent below the company refused, the company
// and the pages the user changed kept together or not at all.

#include "core/editors/company/CompanyStore.h"

#include "../StoreTestDatabase.h"

using namespace tess;

namespace {
// Keys well above the counters, so rows the store adds never meet them.
// Acme 1007 > Beta 1008 > Gamma 1009; Delta 1010 stands alone.
constexpr qint64 Acme = 1007, Beta = 1008, Gamma = 1009, Delta = 1010;
} // namespace

// Each test function runs against the database that m_db opens for the engine name given at
// construction, and init reseeds it first, so no test sees another test's changes.
class TestCompanyStore : public QObject
{
    Q_OBJECT

public:
    explicit TestCompanyStore(QString engine) : m_engine(std::move(engine)) {}

private:
    // Engine name handed to m_db.open in initTestCase; set once by the constructor.
    QString m_engine;
    // One connection shared by every test function; it is opened in initTestCase and closed in
    // cleanupTestCase.
    StoreTestDatabase m_db;

    // The presets count only when a new record is started: loadsTheStoredCompany passes {4, 6}
    // with key 0 and reads them back as category 4 and type 6.
    CompanyRecord load(CompanyStore &store, qint64 key, const CompanyStore::Presets &presets = {})
    {
        return m_db.load<CompanyRecord>(store, key, presets);
    }
    QString fullName(qint64 key)
    {
        // Reads Fullname straight from the table rather than through the store, so the assertions
        // see what save actually wrote.
        return m_db.scalar(QStringLiteral("select Fullname from Company where PKey=%1").arg(key)).toString();
    }
    // A material bought: 0 key, 1 date, 2 material, 3 unit, 4 to 7
    // quantities and prices, 8 document, 9 material key.
    static QVector<QStringList> materialRow()
    {
        // A single row with an empty key, so the store writes it as a new MaterialAction row; its
        // last cell, 1001, is the Bricks material that init inserts.
        return {{QString(), QStringLiteral("2024-05-01"), QStringLiteral("Bricks"), QStringLiteral("pcs"),
                 QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("5"), QString(),
                 QStringLiteral("1001")}};
    }

private slots:
    void initTestCase()
    {
        // Without a database every test in the class is skipped rather than failed.
        if (!m_db.open(m_engine, QStringLiteral("companystore")))
            QSKIP("no test PostgreSQL server");
    }
    void cleanupTestCase() { m_db.close(); }
    void init()
    {
        // Every test starts from the same one material and four companies; rows that earlier tests
        // added are removed here.
        m_db.clear({"MaterialAction", "Material", "Company"});
        m_db.exec("insert into Material (PKey, MaterialName) values (1001, 'Bricks')");
        // Parent 0 marks a company at the top. Fullname is the chain of names from the top joined
        // by ':', so Gamma is stored as 'Acme:Beta:Gamma'.
        m_db.exec("insert into Company (PKey, CompanyName, Fullname, Parent) values (1007, 'Acme', 'Acme', 0)");
        // Beta alone carries category, type, credit limit and city, the values
        // loadsTheStoredCompany reads back.
        m_db.exec("insert into Company (PKey, CompanyName, Fullname, Parent, Categories, cType, CreditLimit, "
                  "BillingCity) values (1008, 'Beta', 'Acme:Beta', 1007, 2, 3, 1500, 'Oslo')");
        m_db.exec("insert into Company (PKey, CompanyName, Fullname, Parent) values (1009, 'Gamma', 'Acme:Beta:Gamma', 1008)");
        m_db.exec("insert into Company (PKey, CompanyName, Fullname, Parent) values (1010, 'Delta', 'Delta', 0)");
    }

    void loadsTheStoredCompany()
    {
        CompanyStore store;
        const CompanyRecord r = load(store, Beta);
        QCOMPARE(r.key, Beta);
        QCOMPARE(r.name, QStringLiteral("Beta"));
        QCOMPARE(r.parent, Acme);
        // The parent's name is not a column of Beta's row; it comes from Acme, the company Beta's
        // Parent points at.
        QCOMPARE(r.parentName, QStringLiteral("Acme"));
        QCOMPARE(r.category, 2);
        QCOMPARE(r.type, 3);
        // Set because Beta has a stored CreditLimit of 1500. The new record below has none, so the
        // flag is off there.
        QVERIFY(r.hasCreditLimit);
        QCOMPARE(r.creditLimit, 1500.0);
        QCOMPARE(r.billingCity, QStringLiteral("Oslo"));

        // Key 0 starts a new company, and the store reports it as new.
        const CompanyRecord fresh = load(store, 0, {4, 6});
        QVERIFY(store.isNew());
        QCOMPARE(fresh.category, 4);
        QCOMPARE(fresh.type, 6);
        QVERIFY(!fresh.hasCreditLimit);
    }

    // Each row names the company to edit, the name and parent to give it, and the refusal
    // expected. An empty message means the save must go through.
    void refusals_data()
    {
        QTest::addColumn<qint64>("company");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("parent");
        QTest::addColumn<QString>("message");
        // The name is two spaces, which counts as blank once trimmed.
        QTest::newRow("blank name") << Delta << QStringLiteral("  ") << qint64(0)
                                    << QStringLiteral("Company Name is empty!");
        QTest::newRow("its own parent") << Acme << QStringLiteral("Acme") << Acme
                                        << QStringLiteral("A company cannot be its own parent company.");
        // Gamma sits two levels below Acme, so the check has to follow the chain past Beta.
        QTest::newRow("a company below it") << Acme << QStringLiteral("Acme") << Gamma
                                            << QStringLiteral("This company belongs to the company you are editing; "
                                                              "it cannot be its parent company.");
        // Delta is neither above nor below Gamma, so moving Gamma under it is allowed.
        QTest::newRow("a company beside it") << Gamma << QStringLiteral("Gamma") << Delta << QString();
    }
    void refusals()
    {
        QFETCH(qint64, company);
        QFETCH(QString, name);
        QFETCH(qint64, parent);
        QFETCH(QString, message);
        DataStatus st;
        // ancestorRefusal judges only the parent, not the name. For the blank-name row it must
        // return nothing, which is why the expected text is chosen by the trimmed name.
        QCOMPARE(CompanyStore::ancestorRefusal(m_db.gateway(), company, parent, &st),
                 name.trimmed().isEmpty() ? QString() : message);
        // The status reports only whether the lookup ran, so it stays ok even when a refusal text
        // is returned.
        QVERIFY(st.ok);
        CompanyStore store;
        CompanyRecord r = load(store, company);
        r.name = name;
        r.parent = parent;
        r.parentName = QStringLiteral("X");
        st = store.save(m_db.gateway(), &r, 1);
        QCOMPARE(st.ok, message.isEmpty());
        if (!message.isEmpty()) {
            QCOMPARE(st.description, message);
            // A refused save leaves the stored Parent as init wrote it: Gamma still under Beta
            // (1008), and Acme and Delta at the top (0).
            QCOMPARE(m_db.scalar(QStringLiteral("select Parent from Company where PKey=%1").arg(company)).toLongLong(),
                     company == Gamma ? Beta : 0);
        }
    }

    // Renaming the top company must rewrite the Fullname of every company below it at each depth,
    // while the unrelated Delta keeps its own.
    void renameReachesTheCompaniesBelow()
    {
        CompanyStore store;
        CompanyRecord r = load(store, Acme);
        r.name = QStringLiteral("Zeta");
        QVERIFY(store.save(m_db.gateway(), &r, 1).ok);
        QCOMPARE(fullName(Acme), QStringLiteral("Zeta"));
        QCOMPARE(fullName(Beta), QStringLiteral("Zeta:Beta"));
        QCOMPARE(fullName(Gamma), QStringLiteral("Zeta:Beta:Gamma"));
        QCOMPARE(fullName(Delta), QStringLiteral("Delta"));
    }

    void savesTheCompanyWithItsPages()
    {
        CompanyStore store;
        CompanyRecord r = load(store, 0);
        r.name = QStringLiteral("Omega");
        r.parent = Delta;
        r.parentName = QStringLiteral("Delta");
        // Saved early (a page needed the key), then with the page at OK.
        QVERIFY(store.save(m_db.gateway(), &r, 1).ok);
        QVERIFY(r.key > 0);
        // A new company's Fullname is its parent's Fullname, 'Delta', joined to its own name with
        // ':'.
        QCOMPARE(fullName(r.key), QStringLiteral("Delta:Omega"));
        CompanyStore::Pages pages;
        pages.materials = materialRow();
        // The second save reuses the key the first one gave the record. The count of 5 (four
        // seeded plus one) shows the company was not inserted again.
        QVERIFY(store.save(m_db.gateway(), &r, 1, pages).ok);
        QCOMPARE(m_db.count(QStringLiteral("Company")), 5);
        QCOMPARE(m_db.scalar(QStringLiteral("select count(*) from MaterialAction where Company=%1").arg(r.key)).toInt(),
                 1);
        QString why;
        // The status is ok because the check itself ran; the refusal comes back in why, since the
        // company now has a material row.
        QVERIFY(CompanyStore::deleteBlock(m_db.gateway(), r.key, &why).ok);
        QCOMPARE(why, QStringLiteral("You can't delete. Company use in material action"));
    }

    void failingPageStoresNothing()
    {
        CompanyStore store;
        CompanyRecord r = load(store, 0);
        r.name = QStringLiteral("Omega");
        CompanyStore::Pages pages;
        pages.materials = materialRow();
        {
            // While this object lives, MaterialAction is unavailable to the store, so saving the
            // page fails. Leaving the block brings the table back.
            StoreTestDatabase::MissingTable away(m_db, QStringLiteral("MaterialAction"));
            QVERIFY(!store.save(m_db.gateway(), &r, 1, pages).ok);
        }
        // Still the four seeded companies: the new company's row was not kept after its page
        // failed.
        QCOMPARE(m_db.count(QStringLiteral("Company")), 4);
        // A retry with the same store and record succeeds and adds exactly one company and one
        // material row.
        QVERIFY(store.save(m_db.gateway(), &r, 1, pages).ok);
        QCOMPARE(m_db.count(QStringLiteral("Company")), 5);
        QCOMPARE(m_db.count(QStringLiteral("MaterialAction")), 1);
    }
};

STORE_TEST_MAIN(TestCompanyStore)
#include "tst_CompanyStore.moc"
