// The person editor's rules: how a name is put together, and how its
// payments page is written back (by key, rows that count, refusals).

#include "core/editors/person/PersonName.h"
#include "core/editors/person/PersonPageStores.h"

#include "core/data/FieldHelpers.h"
#include "core/reports/CellDate.h"

#include "../../../support/EngineDatabases.h"
#include "../../../support/GridRows.h"

#include <QSqlQuery>
#include <QTest>

using namespace tess;

// Runs the person editor's name rules and payments-page saves against one database engine, named
// when the instance is built. Every payments case works on person 7 and the three MonAccountAction
// rows that init writes.
class TestPersonEditorRules : public QObject
{
    Q_OBJECT

public:
    explicit TestPersonEditorRules(QString engine) : m_engine(std::move(engine)) {}

private:
    QString m_engine;
    EngineDatabases m_dbs;
    std::unique_ptr<DataGateway> m_gateway;

    // A non-empty error text from EngineDatabases::execError fails the running case with that
    // text. QVERIFY2 returns only from this helper, so a caller such as init goes on with its
    // later statements.
    void exec(const QString &sql)
    {
        const QString error = EngineDatabases::execError(*m_gateway, sql);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    QVariant scalar(const QString &sql) { return EngineDatabases::scalar(*m_gateway, sql); }
    // The payments page as the grid shows it after loading.
    QVector<QStringList> paymentsGrid()
    {
        // Ordering by DateAct fixes which row is which. With init's dates, row 0 is key 10
        // (January), row 1 is key 11 (February) and row 2 is key 12 (March), and the cases index
        // rows on that.
        return gridRowsOf(*m_gateway, QStringLiteral("select * from MoneyPerson where  Person=7 order by DateAct asc"));
    }
    DataStatus savePayments(const QVector<QStringList> &rows)
    {
        Recordset stored;
        // Person 7 and user 3 go to the store, and editingOneRowKeepsTheOthersDocument expects
        // UserRecord 3 on an edited row. The recordset the save fills is never looked at.
        return PersonPageStores::payments(7, 3).save(*m_gateway, rows, stored);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dbs.create(QStringLiteral("personrules")).isEmpty());
        m_gateway = m_dbs.gatewayFor(m_engine);
        // Without a gateway for this engine every case is skipped instead of failing.
        if (!m_gateway)
            QSKIP("no test PostgreSQL server");
    }
    void cleanupTestCase()
    {
        // The gateway is released before the database it was made for is dropped.
        m_gateway.reset();
        m_dbs.drop();
    }
    void init()
    {
        // Actions are removed first, before the accounts and documents that their AccountKey and
        // DocumentKey point at.
        for (const char *t : {"MonAccountAction", "MonAccount", "Document"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        // Account 1 is the account of every action here and of the row added in
        // zeroRowIsDroppedAndItsRecordDeleted.
        exec("insert into MonAccount (PKey, AccountName, CurrencyName) values (1, 'Cash', 'USD')");
        exec("insert into Document (PKey, DocumentName) values (5, 'Invoice')");
        // 10: a document's payment; 11 and 12: the person's own.
        exec("insert into MonAccountAction (PKey, AccountKey, DocumentKey, Person, Company, DateAct, EstAmount, Amount, "
             "CurrRate) values (10, 1, 5, 7, 0, '2026-01-01', 0, 40, 1)");
        // Key 11 has estimate 10, amount 20 and no document; the cases edit it and delete it.
        exec("insert into MonAccountAction (PKey, AccountKey, Person, Company, DateAct, EstAmount, Amount, CurrRate) "
             "values (11, 1, 7, 0, '2026-02-01', 10, 20, 1)");
        // Key 12 has estimate 5 and amount 5; refusedRowsWriteNothing zeroes its estimate
        // alongside each refused edit.
        exec("insert into MonAccountAction (PKey, AccountKey, Person, Company, DateAct, EstAmount, Amount, CurrRate) "
             "values (12, 1, 7, 0, '2026-03-01', 5, 5, 1)");
    }

    void fullname_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("middle");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("fullname");
        QTest::addColumn<QString>("caption");
        // Each part is trimmed before joining, so " Cole " gives "Cole"; the caption joins first
        // and last only.
        QTest::newRow("last name alone") << "" << "" << " Cole " << "Cole" << "Cole - Person";
        QTest::newRow("first and last") << "Ann" << "" << "Cole" << "Ann Cole" << "Ann Cole - Person";
        // The middle name sits between the others, but the caption leaves it out: "Ann B. Cole"
        // against "Ann Cole - Person".
        QTest::newRow("middle in between") << " Ann" << "B." << "Cole " << "Ann B. Cole" << "Ann Cole - Person";
        QTest::newRow("blank middle") << "Ann" << "  " << "Cole" << "Ann Cole" << "Ann Cole - Person";
        // With no name at all the caption falls back to "New".
        QTest::newRow("nothing") << "" << "" << "" << "" << "New - Person";
    }
    void fullname()
    {
        QFETCH(QString, first);
        QFETCH(QString, middle);
        QFETCH(QString, last);
        QFETCH(QString, fullname);
        QFETCH(QString, caption);
        QCOMPARE(PersonName::fullname(first, middle, last), fullname);
        QCOMPARE(PersonName::caption(first, last), caption);
    }

    // Changes only the amount of key 11. It expects that row updated and stamped with user 3, key
    // 10 still holding document 5 and amount 40, and no row added or removed.
    void editingOneRowKeepsTheOthersDocument()
    {
        QVector<QStringList> rows = paymentsGrid();
        QCOMPARE(rows.size(), 3);
        rows[1][5] = QStringLiteral("25"); // row of key 11
        QVERIFY(savePayments(rows).ok);
        QCOMPARE(scalar("select Amount from MonAccountAction where PKey=11").toDouble(), 25.0);
        QCOMPARE(scalar("select UserRecord from MonAccountAction where PKey=11").toInt(), 3);
        QCOMPARE(scalar("select DocumentKey from MonAccountAction where PKey=10").toInt(), 5);
        QCOMPARE(scalar("select Amount from MonAccountAction where PKey=10").toDouble(), 40.0);
        QCOMPARE(scalar("select count(*) from MonAccountAction").toInt(), 3);
    }

    // Key 11's row, set to 0 in both amount columns, is dropped and its record deleted. A new row
    // is inserted, and the fully empty row at the end is skipped without error: 3 rows − 1 + 1
    // leaves 3.
    void zeroRowIsDroppedAndItsRecordDeleted()
    {
        QVector<QStringList> rows = paymentsGrid();
        rows[1][4] = QStringLiteral("0");
        rows[1][5] = QStringLiteral("0");
        // A new row with an amount, and the empty entry row at the end.
        QStringList added(14);
        // Column 1 is the date. This text is no date, so the stored DateAct is expected to read
        // back as today.
        added[1] = QStringLiteral("no date");
        added[5] = QStringLiteral("7.5");
        // Column 13 holds the account key; without it an amount row is refused, as in the "no
        // account" case.
        added[13] = QStringLiteral("1");
        // QStringList(14) is fourteen empty cells, the grid's blank entry row.
        rows << added << QStringList(14);
        QVERIFY(savePayments(rows).ok);
        QVERIFY(scalar("select count(*) from MonAccountAction where PKey=11").toInt() == 0);
        QCOMPARE(scalar("select count(*) from MonAccountAction").toInt(), 3);
        QSqlQuery q(m_gateway->database());
        // The new row is found by its amount; person 7 and company 0 come from the store, not from
        // the grid cells.
        QVERIFY(q.exec("select Person, Company, AccountKey, DateAct from MonAccountAction where Amount=7.5"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 7);
        QCOMPARE(q.value(1).toInt(), 0);
        QCOMPARE(q.value(2).toInt(), 1);
        QCOMPARE(dateOrToday(q.value(3)).date(), QDate::currentDate()); // a date that is none: today
    }

    // row is the grid index and column the cell; the message numbers rows from 1, so index 1 is
    // "row 2".
    void refusedRowsWriteNothing_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("amount no number") << 1 << 5 << "12x" << "Act.Amount in row 2 is not a number: \"12x\"";
        QTest::newRow("rate no number") << 1 << 7 << "one" << "Act.Rate in row 2 is not a number: \"one\"";
        // Setting column 13 to 0 leaves key 11's amount without an account.
        QTest::newRow("no account") << 1 << 13 << "0"
                                    << "Row 2 has an amount but no account. Choose its account or set both amounts "
                                       "to 0.";
        // A document's row is changed in the document editor only.
        QTest::newRow("document's amount") << 0 << 5 << "99" << documentRowMessage();
        // Even setting a document's amount to 0, which would otherwise drop the row, is refused.
        QTest::newRow("document's amount to 0") << 0 << 5 << "0" << documentRowMessage();
        // cellDateText writes the date as the grid does, so only the value differs from key 10's
        // January 1st.
        QTest::newRow("document's date") << 0 << 1 << cellDateText(QDate(2026, 1, 9)) << documentRowMessage();
    }
    void refusedRowsWriteNothing()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QVector<QStringList> rows = paymentsGrid();
        rows[2][4] = QStringLiteral("0"); // would delete 12
        // The refused edit comes on top of the change to key 12, so a refusal must also hold back
        // that other row's change.
        rows[row][column] = text;
        const DataStatus st = savePayments(rows);
        QVERIFY(!st.ok);
        QCOMPARE(st.text(), message);
        // Three rows and key 10's 40 show that nothing at all was written.
        QCOMPARE(scalar("select count(*) from MonAccountAction").toInt(), 3);
        QCOMPARE(scalar("select Amount from MonAccountAction where PKey=10").toDouble(), 40.0);
    }
};

// Hands the class to runOnEveryEngine; the constructor takes the engine name each instance uses.
int main(int argc, char **argv) { return runOnEveryEngine<TestPersonEditorRules>(argc, argv); }
#include "tst_PersonEditorRules.moc"
