// The unit of work in web mode, against a scripted web backend: saves are
// collected and posted in one batch at commit, reads still go to the
// server, and nobody is asked anything while the unit is open.
#include "core/data/DataGateway.h"
#include "core/data/InsertProtocol.h"
#include "core/data/WebBackend.h"

#include <QTest>

using namespace tess;

namespace {

// Stores rows by name; gives new rows keys from a counter; refuses a batch
// that holds a row named "refused" (the server's all-or-none).
class FakeWebDatabase : public WebBackend
{
public:
    int opens = 0;
    int singleSaves = 0;
    // One entry per saveBatch call, holding how many recordsets it carried. It stays empty while
    // nothing has been posted as a batch.
    QList<int> batchSizes;
    QStringList stored; // names of the rows inserted or updated, in order
    int failReads = 0;
    // Keys for new rows count up from here, so the first stored new row gets 100 and the third
    // gets 102.
    int nextKey = 100;

    // Positions matter: store reads the name at index 1 and writes the key at index 0, and
    // saveRecord fills UserRecord.
    static QVector<FieldInfo> fields()
    {
        QVector<FieldInfo> f(5);
        f[0] = {QStringLiteral("PKey"), FieldType::Integer, QStringLiteral("task"), QStringLiteral("PKey"), true, true};
        f[1] = {QStringLiteral("Name"), FieldType::Text, QStringLiteral("task"), QStringLiteral("Name"), false, false};
        f[2] = {QStringLiteral("UserRecord"), FieldType::Integer, QStringLiteral("task"), QStringLiteral("UserRecord"), false, false};
        f[3] = {QStringLiteral("TimeRecord"), FieldType::Date, QStringLiteral("task"), QStringLiteral("TimeRecord"), false, false};
        f[4] = {QStringLiteral("TaskKey"), FieldType::Integer, QStringLiteral("task"), QStringLiteral("TaskKey"), false, false};
        return f;
    }

    DataStatus open(Recordset &rs, const QString &, const QString &) override
    {
        ++opens;
        if (failReads > 0) {
            --failReads;
            return DataStatus::failure(DataErrorCode::NotLoggedIn, QStringLiteral("Not logged in to the web database."));
        }
        // A successful open is always empty; rows exist only once a test adds them.
        rs.load(fields(), {});
        return DataStatus::success();
    }
    // save and saveBatch share store, so a single save and a batch differ only in the counter that
    // records them.
    DataStatus save(Recordset &rs, const QString &) override
    {
        ++singleSaves;
        return store({&rs});
    }
    DataStatus saveBatch(const std::vector<Recordset *> &sets, const QString &) override
    {
        batchSizes << int(sets.size());
        return store(sets);
    }

private:
    // Two passes: the first checks every row of every set before anything changes, so one refused
    // row leaves all sets untouched. Only the second pass assigns keys, records names and accepts
    // changes.
    DataStatus store(const std::vector<Recordset *> &sets)
    {
        for (const Recordset *rs : sets)
            for (const Recordset::Row &r : rs->rows())
                if (r.state != RowState::Unchanged && r.values[1].toString() == u"refused")
                    return DataStatus::failure(DataErrorCode::CommandFailed, QStringLiteral("CHECK constraint failed"));
        for (Recordset *rs : sets) {
            for (Recordset::Row &r : rs->rows()) {
                // Only New rows get a key. A Modified row keeps its key but is recorded again,
                // which is how a settled parent appears twice in stored.
                if (r.state == RowState::New)
                    r.values[0] = nextKey++;
                if (r.state == RowState::New || r.state == RowState::Modified)
                    stored << r.values[1].toString();
            }
            // Accepting changes here is what clears pending state, which the tests read through
            // hasPendingChanges and pendingNew.
            rs->acceptChanges();
        }
        return DataStatus::success();
    }
};

} // namespace

class tst_WebUnitOfWork : public QObject
{
    Q_OBJECT

    std::shared_ptr<FakeWebDatabase> m_web;
    // Recreated in init for each test, so queued saves and hooks never carry over from one test to
    // the next.
    std::unique_ptr<DataGateway> m_gateway;
    int m_logins = 0;
    int m_logouts = 0;
    QStringList m_errors;

    // Opens an empty recordset through the gateway and adds one unsaved row carrying name. The
    // open reaches the backend even when no unit is open.
    void openNew(Recordset &rs, const QString &name)
    {
        QVERIFY(m_gateway->openRecordset(rs, QStringLiteral("select * from task where PKey=0")).ok);
        rs.addNew();
        rs.setValue(QStringLiteral("Name"), name);
    }

    // True while the single row has not been stored: it is still New and has no key, since store
    // writes the key only on success.
    static bool pendingNew(const Recordset &rs)
    {
        return rs.rows().size() == 1 && rs.rows()[0].state == RowState::New && rs.rows()[0].values[0].isNull();
    }

private slots:
    void init()
    {
        m_web = std::make_shared<FakeWebDatabase>();
        m_gateway = std::make_unique<DataGateway>();
        m_gateway->setWebBackend(m_web);
        m_gateway->setWebMode(true);
        m_gateway->setWebBase(QStringLiteral("http://example.test/"));
        m_logins = m_logouts = 0;
        m_errors.clear();
        // Every hook only counts or collects, so tests can assert that no login was shown, that a
        // logout was noted and that no error was displayed.
        m_gateway->showLogin = [this] {
            ++m_logins;
            return true;
        };
        m_gateway->logOut = [this] { ++m_logouts; };
        m_gateway->showError = [this](const QString &text) { m_errors << text; };
    }

    void savesAreSentInOneBatchAtCommit()
    {
        Recordset a, b, c;
        openNew(a, QStringLiteral("a"));
        openNew(b, QStringLiteral("b"));
        openNew(c, QStringLiteral("c"));
        // Creating the Transaction opens the unit. Saves from here until commit are held rather
        // than posted.
        DataGateway::Transaction unit(*m_gateway);
        QVERIFY(m_gateway->savesDeferred());
        for (Recordset *rs : {&a, &b, &c})
            QVERIFY(m_gateway->saveRecordset(*rs).ok);
        // A recordset already queued is not queued again: the batch below holds 3 sets, not 4.
        QVERIFY(m_gateway->saveRecordset(a).ok); // twice: still sent once
        QVERIFY(m_web->batchSizes.isEmpty());
        QCOMPARE(m_web->singleSaves, 0);
        QVERIFY(pendingNew(a) && pendingNew(b) && pendingNew(c));

        // commit posts the queued recordsets as one saveBatch in the order first saved, so a, b
        // and c get keys 100, 101 and 102.
        const DataStatus st = unit.commit();
        QVERIFY2(st.ok, qPrintable(st.description));
        QCOMPARE(m_web->batchSizes, QList<int>{3});
        QCOMPARE(m_web->stored, (QStringList{"a", "b", "c"}));
        QVERIFY(!a.hasPendingChanges() && !b.hasPendingChanges() && !c.hasPendingChanges());
        QCOMPARE(c.value(0).toInt(), 102); // keys taken, row still current
        QVERIFY(!m_gateway->inTransaction());
        QVERIFY(!m_gateway->savesDeferred());
    }

    void refusedBatchLeavesEverythingPendingAndRetryStoresAll()
    {
        Recordset a, b, c;
        openNew(a, QStringLiteral("a"));
        openNew(b, QStringLiteral("b"));
        // This name makes the backend refuse the whole batch at commit.
        openNew(c, QStringLiteral("refused"));
        {
            DataGateway::Transaction unit(*m_gateway);
            for (Recordset *rs : {&a, &b, &c})
                QVERIFY(m_gateway->saveRecordset(*rs).ok);
            const DataStatus st = unit.commit();
            QVERIFY(!st.ok);
            QCOMPARE(st.description, QStringLiteral("CHECK constraint failed"));
        }
        // Because the backend checks every row before storing any, a and b were not stored either
        // and still have no key.
        QVERIFY(m_web->stored.isEmpty());
        QVERIFY(pendingNew(a) && pendingNew(b) && pendingNew(c));
        QVERIFY(m_errors.isEmpty()); // the caller reports it

        // Renaming c removes the refusal. The same three recordsets are queued in a fresh unit,
        // all are stored, and a second batch of 3 is recorded.
        c.setValue(QStringLiteral("Name"), QStringLiteral("c"));
        DataGateway::Transaction again(*m_gateway);
        for (Recordset *rs : {&a, &b, &c})
            QVERIFY(m_gateway->saveRecordset(*rs).ok);
        QVERIFY(again.commit().ok);
        QCOMPARE(m_web->stored, (QStringList{"a", "b", "c"}));
        QCOMPARE(m_web->batchSizes, (QList<int>{3, 3}));
    }

    void rollbackSendsNothing()
    {
        Recordset a;
        openNew(a, QStringLiteral("a"));
        {
            DataGateway::Transaction unit(*m_gateway);
            QVERIFY(m_gateway->saveRecordset(a).ok);
        }
        // Leaving the scope without commit drops the queue: nothing is posted and the row stays
        // pending.
        QVERIFY(m_web->batchSizes.isEmpty());
        QVERIFY(pendingNew(a));
        // Outside a unit a save goes at once, alone.
        QVERIFY(m_gateway->saveRecordset(a).ok);
        // Only the save made after the unit reached the backend; the rolled-back one never did.
        QCOMPARE(m_web->singleSaves, 1);
    }

    void nestedScopeWithoutCommitFailsTheUnit()
    {
        Recordset a, b;
        openNew(a, QStringLiteral("a"));
        openNew(b, QStringLiteral("b"));
        DataGateway::Transaction outer(*m_gateway);
        QVERIFY(m_gateway->saveRecordset(a).ok);
        {
            // A second Transaction while one is open joins it instead of starting its own unit.
            DataGateway::Transaction inner(*m_gateway);
            QVERIFY(inner.joined());
            QVERIFY(m_gateway->saveRecordset(b).ok);
        }
        // The inner scope ended without commit, so the outer commit fails and posts nothing,
        // although both saves returned ok.
        QVERIFY(!outer.commit().ok);
        QVERIFY(m_web->batchSizes.isEmpty());
        QVERIFY(pendingNew(a) && pendingNew(b));
    }

    void readsGoToTheServerAndAskNobody()
    {
        DataGateway::Transaction unit(*m_gateway);
        Recordset rs;
        QVERIFY(m_gateway->openRecordset(rs, QStringLiteral("select * from task")).ok);
        QCOMPARE(m_web->opens, 1);
        // Two failures are queued so that even a retried open would still fail. opens = 2 below
        // then shows the read was tried only once.
        m_web->failReads = 2;
        const DataStatus st = m_gateway->openRecordset(rs, QStringLiteral("select * from task"));
        QVERIFY(!st.ok);
        QVERIFY(!st.reported);
        QCOMPARE(m_web->opens, 2); // not retried behind a login window
        QCOMPARE(m_logins, 0);
        QVERIFY(m_errors.isEmpty());
        QCOMPARE(m_logouts, 1);    // the lost session is still noted
        // The failed read does not leave the gateway marked busy.
        QVERIFY(!m_gateway->isBusy());
    }

    void newParentIsSentFirstSoChildrenGetItsKey()
    {
        Recordset task, notes;
        openNew(task, QStringLiteral("parent"));
        QVERIFY(m_gateway->openRecordset(notes, QStringLiteral("select * from task where PKey=0")).ok);
        int key = 0;
        {
            DataGateway::Transaction unit(*m_gateway);
            // Inside the unit, saveRecord still posts the new parent at once as a batch of one.
            // Its key (100, the first the backend hands out) is therefore known before the child
            // is saved with it.
            const DataStatus st = InsertProtocol::saveRecord(*m_gateway, task, QStringLiteral("task"), 3, &key);
            QVERIFY2(st.ok, qPrintable(st.description));
            QCOMPARE(key, 100);
            QCOMPARE(m_web->batchSizes, QList<int>{1}); // the parent went ahead
            notes.addNew();
            // The child is made to be refused, so the commit fails after the parent is already
            // stored.
            notes.setValue(QStringLiteral("Name"), QStringLiteral("refused"));
            notes.setValue(QStringLiteral("TaskKey"), key);
            QVERIFY(m_gateway->saveRecordset(notes).ok);
            QVERIFY(!unit.commit().ok);
        }
        // The parent is stored and stays so: a second OK updates it (its
        // settled stamp) instead of inserting it twice.
        QCOMPARE(task.value(0).toInt(), key);
        // The parent is pending as a modification rather than as a new row, so its key survives
        // the failed commit.
        QCOMPARE(task.rows()[0].state, RowState::Modified);
        QVERIFY(notes.hasPendingChanges());
        notes.setValue(QStringLiteral("Name"), QStringLiteral("child"));
        DataGateway::Transaction again(*m_gateway);
        int same = 0;
        // Called again for the stored parent with the same user value 3, saveRecord reports the
        // existing key instead of a new one.
        QVERIFY(InsertProtocol::saveRecord(*m_gateway, task, QStringLiteral("task"), 3, &same).ok);
        QCOMPARE(same, key);
        QVERIFY(m_gateway->saveRecordset(notes).ok);
        QVERIFY(again.commit().ok);
        QCOMPARE(m_web->stored, (QStringList{"parent", "parent", "child"})); // insert, settle, child
        // The user value 3 passed to saveRecord ends up in the parent's UserRecord field.
        QCOMPARE(task.value(QStringLiteral("UserRecord")).toInt(), 3);
    }

    void recordsetGoneBeforeCommitIsSentAsSaved()
    {
        // A helper's local recordset (a delete, a settle) saved inside the
        // unit and gone before commit is still sent, as it was saved.
        DataGateway::Transaction unit(*m_gateway);
        Recordset kept;
        openNew(kept, QStringLiteral("kept"));
        QVERIFY(m_gateway->saveRecordset(kept).ok);
        {
            Recordset gone;
            openNew(gone, QStringLiteral("gone"));
            QVERIFY(m_gateway->saveRecordset(gone).ok);
            // This change comes after the save and before the recordset is destroyed. The expected
            // stored names show it is never sent.
            gone.setValue(QStringLiteral("Name"), QStringLiteral("changed after the save"));
        }
        kept.setValue(QStringLiteral("Name"), QStringLiteral("kept, changed"));
        const DataStatus st = unit.commit();
        QVERIFY2(st.ok, qPrintable(st.description));
        QCOMPARE(m_web->batchSizes, QList<int>{2});
        QCOMPARE(m_web->stored, (QStringList{"kept, changed", "gone"})); // live as it is, gone as saved
        // kept was saved first, so it takes the first key the backend hands out, 100.
        QCOMPARE(kept.value(0).toInt(), 100);
    }
};

QTEST_GUILESS_MAIN(tst_WebUnitOfWork)
#include "tst_WebUnitOfWork.moc"
