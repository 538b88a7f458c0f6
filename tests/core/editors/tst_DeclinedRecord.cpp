// A new record stored before its OK and then declined: removed with the
// rows that only mean something with it, or kept while other records were
// filed under it. On SQLite, then on PostgreSQL when the test server runs.

#include "core/editors/DeclinedRecord.h"

#include "EngineDatabases.h"

#include <QTest>

using namespace tess;

// One object runs per engine; main builds it with "sqlite" and then "postgres".
class TestDeclinedRecord : public QObject
{
    Q_OBJECT

public:
    explicit TestDeclinedRecord(QString engine) : m_engine(std::move(engine)) {}

private:
    QString m_engine;
    EngineDatabases m_db;
    std::unique_ptr<DataGateway> m_gw;

    // QVERIFY2 here returns only from this helper, so a failed statement marks the test failed
    // while the calling slot goes on.
    void exec(const QString &sql)
    {
        const QString error = EngineDatabases::execError(*m_gw, sql);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    // Only the first column of the first row is read, as an int.
    int count(const QString &sql) { return EngineDatabases::scalar(*m_gw, sql).toInt(); }

private slots:
    void initTestCase()
    {
        // create returns an error text, which is empty on success.
        QVERIFY(m_db.create(QStringLiteral("declined")).isEmpty());
        m_gw = m_db.gatewayFor(m_engine);
        // A null gateway means the engine is not reachable; QSKIP in initTestCase skips every test
        // of this run.
        if (!m_gw)
            QSKIP("no test PostgreSQL server");
    }
    void cleanupTestCase()
    {
        // The gateway is released before the database it uses is dropped.
        m_gw.reset();
        m_db.drop();
    }

    void removedOrKept_data()
    {
        QTest::addColumn<QString>("table");
        // Each filing statement points at record 70 through a different column, so each row tests
        // one kind of dependant.
        QTest::addColumn<QString>("filed"); // a statement filing something under record 70; empty: nothing
        QTest::addColumn<bool>("removed");
        // Task 71 names 70 as its predecessor; this link does not keep 70, and is removed along
        // with it.
        QTest::newRow("task, linked from another") << "Task"
                                                   << "insert into Predecessor (TaskKey, PredTask, PredType, Lag) "
                                                      "values (71, 70, 1, '0d')"
                                                   << true;
        QTest::newRow("task with work booked") << "Task" << "insert into PersonJob (PersonKey, TaskKey) values (1, 70)"
                                               << false;
        QTest::newRow("project") << "Project" << "" << true;
        QTest::newRow("project with a task") << "Project" << "insert into Task (PKey, TskName, Project) values (72, 'x', 70)"
                                             << false;
        QTest::newRow("company") << "Company" << "" << true;
        QTest::newRow("company with a person")
            << "Company" << "insert into Person (PKey, LastName, CompanyKey) values (73, 'x', 70)" << false;
        QTest::newRow("company as a vendor") << "Company" << "insert into Material (PKey, MaterialName, Vendor) values "
                                                             "(74, 'x', 70)"
                                             << false;
    }
    void removedOrKept()
    {
        QFETCH(QString, table);
        QFETCH(QString, filed);
        QFETCH(bool, removed);
        // Tables are emptied with the rows that point at others first, so each table is cleared
        // before the one it refers to.
        for (const char *t : {"Predecessor", "PersonJob", "Material", "Person", "Task", "Project", "Company"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        // Any table other than Task or Project falls through to the Company name column.
        const QString name = table == u"Task" ? QStringLiteral("TskName")
                           : table == u"Project" ? QStringLiteral("ProjectName")
                                                 : QStringLiteral("CompanyName");
        exec(QStringLiteral("insert into %1 (PKey, %2) values (70, 'New')").arg(table, name));
        // Task 71 is present in every row, both as the linking task and as the record the last
        // check expects to survive.
        exec("insert into Task (PKey, TskName) values (71, 'Other')");
        if (!filed.isEmpty())
            exec(filed);

        // The table name is passed in lower case, while the SQL here uses the mixed-case names.
        const DeclinedRecord::Outcome out = DeclinedRecord::remove(*m_gw, table.toLower(), 70);
        // Keeping a record is not an error: status stays ok in every row, removed or kept.
        QVERIFY2(out.status.ok, qPrintable(out.status.description));
        QCOMPARE(out.removed, removed);
        // keptBecause carries a reason exactly when the record was kept.
        QCOMPARE(out.keptBecause.isEmpty(), removed);
        QCOMPARE(count(QStringLiteral("select count(*) from %1 where PKey=70").arg(table)), removed ? 0 : 1);
        // The link went with the task; what was filed under a kept record stays.
        QCOMPARE(count("select count(*) from Predecessor"), 0);
        // Task 71 stays in every row, including the one where its own link to 70 was deleted.
        QCOMPARE(count("select count(*) from Task where PKey=71"), 1);
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int failed = 0;
    // Each engine gets a fresh test object and the same arguments, so command-line test selections
    // apply to both runs.
    for (const char *engine : {"sqlite", "postgres"}) {
        TestDeclinedRecord test{QString::fromLatin1(engine)};
        failed += QTest::qExec(&test, argc, argv);
    }
    // Failures of both runs are summed, so any failure on either engine gives a nonzero exit.
    return failed;
}
#include "tst_DeclinedRecord.moc"
