// The material editor's rules: whole-number price steps, stock on hand from
// the movements, movements written back by key.

#include "core/editors/material/MaterialMovements.h"

#include "core/reports/CellDate.h"

#include "../money/RowsDatabase.h"
#include "../../../support/GridRows.h"

#include <QSqlQuery>
#include <QTest>

using namespace tess;

class TestMaterialMovements : public QObject
{
    Q_OBJECT

    RowsDatabase m_db;
    tess::DataGateway *m_gateway = nullptr;

    void exec(const QString &sql) { QVERIFY(m_db.exec(sql)); }
    QVariant scalar(const QString &sql) { return m_db.scalar(sql); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_db.create());
        m_gateway = m_db.gateway.get();
    }
    void cleanupTestCase() { m_db.gateway.reset(); }

    void priceSteps_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("delta");
        QTest::addColumn<QString>("shown");
        QTest::newRow("cents dropped going up") << "12.34" << 1 << "13.00";
        QTest::newRow("cents dropped going down") << "12.34" << -1 << "11.00";
        QTest::newRow("no lower bound") << "0" << -1 << "-1.00";
        QTest::newRow("no number counts 0") << "abc" << 1 << "1.00";
        QTest::newRow("empty") << "" << 1 << "1.00";
    }
    void priceSteps()
    {
        QFETCH(QString, text);
        QFETCH(int, delta);
        QFETCH(QString, shown);
        QCOMPARE(stepWholePrice(text, delta), shown);
    }

    // Material 3: a row of 0 and 0 is not stored and deletes its stored
    // row; a document's row keeps its link and values; a row used in a
    // task is no movement and stays; new rows take the material's key.
    void movementsByKey()
    {
        exec("insert into MaterialAction (PKey, MaterialKey, TaskKey, DateAct, EstQuantity, Quantity, EstPrice, "
             "Price, Company, DocumentKey) values "
             "(1, 3, 0, '2024-01-01', 10, 10, 2, 2, 5, 0), "
             "(2, 3, 0, '2024-01-02', 4, 4, 1, 1, 5, 0), "
             "(3, 3, 0, '2024-01-03', 7, 7, 1, 1, 5, 9), "
             "(4, 3, 12, '2024-01-04', 0, -2, 0, 1, 0, 0)");
        QCOMPARE(*materialOnHand(*m_gateway, 3), 19.0);
        QVERIFY(!materialOnHand(*m_gateway, 99));
        QSet<qint64> docs;
        QVERIFY(MaterialMovements::documentKeys(*m_gateway, 3, &docs).ok);
        QCOMPARE(docs, QSet<qint64>{3});

        const QString day = cellDateText(QDate(2024, 2, 1));
        const QVector<QStringList> rows = {
            {"", day, "Acme", "0", "0", "2.5", "2.5", "", "5", ""},     // zero: not stored
            {"", day, "Acme", "-3", "0", "2.5", "0", "", "5", ""},      // a planned shipment
            {"1", day, "Acme", "10", "12", "2", "2", "3", "5", ""},     // changed
            {"2", day, "Acme", "0", "0", "1", "1", "3", "5", ""},       // set to 0: deleted
            {"3", day, "Acme", "70", "7", "1", "1", "3", "5", "Order"}, // a document's
        };
        const DataStatus st = MaterialMovements::store(*m_gateway, rows, 3, 8);
        QVERIFY2(st.ok, qPrintable(st.text()));
        QCOMPARE(scalar("select Quantity from MaterialAction where PKey=1").toDouble(), 12.0);
        QCOMPARE(scalar("select count(*) from MaterialAction where PKey=2").toInt(), 0);
        QCOMPARE(scalar("select EstQuantity from MaterialAction where PKey=3").toDouble(), 7.0);
        QCOMPARE(scalar("select DocumentKey from MaterialAction where PKey=3").toInt(), 9);
        QCOMPARE(scalar("select count(*) from MaterialAction where PKey=4").toInt(), 1);
        QCOMPARE(scalar("select count(*) from MaterialAction where MaterialKey=3 and TaskKey=0 and EstQuantity=-3 "
                        "and Company=5 and UserRecord=8 and DocumentKey=0")
                     .toInt(),
                 1);
        QCOMPARE(scalar("select count(*) from MaterialAction").toInt(), 4);
        // Never for a material without its key: that would take in strays.
        QVERIFY(!MaterialMovements::store(*m_gateway, {}, 0, 8).ok);
        QCOMPARE(scalar("select count(*) from MaterialAction").toInt(), 4);

        const DataStatus bad = MaterialMovements::check({{"", day, "Acme", "1", "x1", "", "", "", "", ""}},
                                                        {"", "Date", "Company", "Estimate", "Actual"});
        QVERIFY(!bad.ok);
        QVERIFY2(bad.description.startsWith("Row 1, column \"Actual\": \"x1\" is not a number."),
                 qPrintable(bad.description));
    }

    // Order imports once wrote movements without a TaskKey (null): they
    // are outside tasks as those with 0 are, so the editor's grid shows
    // them, its OK writes them back and knows the document's among them.
    void nullTaskKeyIsNoTask_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("sqlite") << "sqlite";
        QTest::newRow("postgres") << "postgres";
    }
    void nullTaskKeyIsNoTask()
    {
        QFETCH(QString, engine);
        EngineDatabases dbs;
        QVERIFY(dbs.create(QStringLiteral("nulltask")).isEmpty());
        std::unique_ptr<DataGateway> g = dbs.gatewayFor(engine);
        if (!g)
            QSKIP("no test PostgreSQL server");
        const QString error = EngineDatabases::execError(
            *g, "insert into MaterialAction (PKey, MaterialKey, TaskKey, DocumentKey, DateAct, EstQuantity, Quantity, "
                "Company) values (1, 3, NULL, 0, '2024-01-01', 5, 5, 0), (2, 3, NULL, 9, '2024-01-02', 1, 1, 0)");
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QSet<qint64> docs;
        QVERIFY(MaterialMovements::documentKeys(*g, 3, &docs).ok);
        QCOMPARE(docs, QSet<qint64>{2});
        QVector<QStringList> rows = gridRowsOf(*g, MaterialMovements::gridQuery(3));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1][MaterialMovements::Key], QStringLiteral("1"));
        rows[1][MaterialMovements::Quantity] = QStringLiteral("7");
        const DataStatus st = MaterialMovements::store(*g, rows, 3, 8);
        QVERIFY2(st.ok, qPrintable(st.text()));
        QCOMPARE(EngineDatabases::scalar(*g, "select Quantity from MaterialAction where PKey=1").toDouble(), 7.0);
        QCOMPARE(EngineDatabases::scalar(*g, "select count(*) from MaterialAction").toInt(), 2);
        g.reset();
        dbs.drop();
    }
};

QTEST_GUILESS_MAIN(TestMaterialMovements)
#include "tst_MaterialMovements.moc"
