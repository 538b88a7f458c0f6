// The unit of work against a real tessarine-webdb (SQLite and PostgreSQL
// behind it): the saves of a unit go in one putdata request that the
// server applies all or nothing.
#include "WebDbFixture.h"

#include "core/data/InsertProtocol.h"

using namespace tess;
using namespace tess::webtest;

// Checks that a unit of saves from one workstation is refused whole on a conflict and can then be
// retried from the same recordsets. Also checks that the insert protocol hands back a key while
// the unit is still open.
class TestUnitOfWork : public QObject
{
    Q_OBJECT

    WebDbFixture m_web;
    std::shared_ptr<ScriptedPrompter> m_prompter = std::make_shared<ScriptedPrompter>();

    int count(const QString &sql) { return m_web.count(sql); }

    // Logs the gateway's description on failure, so a failed QVERIFY shows why the open was
    // refused.
    static bool open(Client &c, Recordset &rs, const QString &sql)
    {
        const DataStatus st = c.gateway.openRecordset(rs, sql);
        if (!st)
            qWarning("%s: %s", qPrintable(sql), qPrintable(st.description));
        return st.ok;
    }

    // True only for a single row still marked New with a null PKey, that is, a row the server
    // never stored and gave no key.
    static bool pendingNew(const Recordset &rs)
    {
        return rs.rows().size() == 1 && rs.rows()[0].state == RowState::New
               && rs.rows()[0].values[rs.fieldIndex(QStringLiteral("PKey"))].isNull();
    }

private slots:
    // Runs each test once per engine row, with a fresh database and server from init, stopped
    // again in cleanup.
    TESS_WEBDB_TEST_SETUP(m_web, m_prompter)

    void refusedThirdRowsetStoresNothingAndRetryStoresAll()
    {
        // Two clients have separate cookie jars and so two separate sessions.
        Client a(m_web.base), b(m_web.base);
        QVERIFY(a.logon("admin", kAdminPassword));
        QVERIFY(b.logon("admin", kAdminPassword));
        {
            Recordset seed;
            QVERIFY(open(a, seed, "select * from Person where PKey = 0"));
            seed.addNew();
            seed.setValue("LastName", "Target");
            QVERIFY(a.gateway.saveRecordset(seed));
        }

        // Workstation A edits a person and a company and the target...
        Recordset person, company, target;
        QVERIFY(open(a, person, "select * from Person where PKey = 0"));
        person.addNew();
        person.setValue("LastName", "Ann");
        QVERIFY(open(a, company, "select * from Company where PKey = 0"));
        company.addNew();
        company.setValue("CompanyName", "Acme");
        // Target is read before B changes it, so A's copy holds the older row and its save inside
        // the unit must conflict.
        QVERIFY(open(a, target, "select * from Person where LastName = 'Target'"));
        target.setValue("Phone", "from A");
        // ...which workstation B changes meanwhile.
        {
            Recordset other;
            QVERIFY(open(b, other, "select * from Person where LastName = 'Target'"));
            other.setValue("Phone", "from B");
            QVERIFY(b.gateway.saveRecordset(other));
        }

        {
            DataGateway::Transaction unit(a.gateway);
            QVERIFY(unit.status());
            for (Recordset *rs : {&person, &company, &target})
                QVERIFY(a.gateway.saveRecordset(*rs));
            const DataStatus st = unit.commit();
            // The conflict on the third recordset refuses the whole unit. So the counts below find
            // neither Ann nor Acme, and B's phone is still in place.
            QVERIFY(!st.ok);
            QCOMPARE(st.number, DataErrorCode::UpdateConflict);
        }
        QVERIFY(m_prompter->shown.isEmpty()); // the caller reports it, after the unit
        QCOMPARE(count("select count(*) from Person where LastName = 'Ann'"), 0);
        QCOMPARE(count("select count(*) from Company"), 0);
        QCOMPARE(count("select count(*) from Person where Phone = 'from B'"), 1);
        // The refused recordsets keep their pending state, which is what lets the retry below send
        // the same rows again.
        QVERIFY(pendingNew(person));
        QVERIFY(pendingNew(company));
        QVERIFY(target.hasPendingChanges());

        // The user reloads the changed record, changes it again, OK again.
        QVERIFY(open(a, target, "select * from Person where LastName = 'Target'"));
        // Reopening fetched B's version, so this change is based on the current row and no longer
        // conflicts.
        target.setValue("Phone", "from A");
        {
            DataGateway::Transaction unit(a.gateway);
            for (Recordset *rs : {&person, &company, &target})
                QVERIFY(a.gateway.saveRecordset(*rs));
            const DataStatus st = unit.commit();
            QVERIFY2(st, qPrintable(st.description));
        }
        QCOMPARE(count("select count(*) from Person where LastName = 'Ann'"), 1);
        QCOMPARE(count("select count(*) from Company where CompanyName = 'Acme'"), 1);
        QCOMPARE(count("select count(*) from Person where Phone = 'from A'"), 1);
        // The new rows hold server keys only once the commit has succeeded, unlike after the
        // refused attempt.
        QVERIFY(person.value("PKey").toInt() > 0);
        QVERIFY(company.value("PKey").toInt() > 0);
        QVERIFY(!person.hasPendingChanges() && !company.hasPendingChanges() && !target.hasPendingChanges());
    }

    void newRecordTakesItsKeyBeforeItsRelatedRows()
    {
        // The editor's OK: the new company by the insert protocol, then a
        // person of that company with its key, in one unit.
        Client a(m_web.base);
        QVERIFY(a.logon("admin", kAdminPassword));
        Recordset company, person;
        QVERIFY(open(a, company, "select * from Company where PKey = 0"));
        company.addNew();
        company.setValue("CompanyName", "Acme");
        QVERIFY(open(a, person, "select * from Person where PKey = 0"));
        person.addNew();
        person.setValue("LastName", "Ann");
        int key = 0;
        {
            DataGateway::Transaction unit(a.gateway);
            // The key arrives before the commit, inside the unit, so the person row can point at
            // the new company in the same unit.
            DataStatus st = InsertProtocol::saveRecord(a.gateway, company, "company", 1, &key);
            QVERIFY2(st, qPrintable(st.description));
            QVERIFY(key > 0);
            person.setValue("CompanyKey", key);
            QVERIFY(a.gateway.saveRecordset(person));
            st = unit.commit();
            QVERIFY2(st, qPrintable(st.description));
        }
        QCOMPARE(count(QStringLiteral("select count(*) from Person where CompanyKey = %1").arg(key)), 1);
        QCOMPARE(count(QStringLiteral("select UserRecord from Company where PKey = %1").arg(key)), 0); // settled
    }
};

// Builds a main around a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestUnitOfWork)
#include "tst_UnitOfWork.moc"
