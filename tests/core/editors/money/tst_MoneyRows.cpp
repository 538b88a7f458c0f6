// Money rows of tasks and accounts: the rate a new row is offered, the
// checks before storing, the totals, and the rows written back by key.

#include "core/editors/money/MoneyRows.h"

#include "core/reports/CellDate.h"
#include "core/reports/GridTotals.h"

#include "RowsDatabase.h"

#include <QSqlQuery>
#include <QTest>

using namespace tess;

namespace {

// The date text the grid cells hold for 2024-03-01, used as the date of every dated test row.
const QString kDay = cellDateText(QDate(2024, 3, 1));

// An account grid row: key, date, party, est, act, est rate, act rate,
// task, document, party key, document key, task key.
QStringList accountRow(const QString &date, const QString &est, const QString &act, const QString &estRate,
                       const QString &actRate)
{
    // Party key "3", with document key and task key "0", so an account row is no document's and no
    // task's unless a test sets them.
    return {"", date, "Acme", est, act, estRate, actRate, "", "", "3", "0", "0"};
}

// A task grid row: key, date, account, curr, est, act, est rate, act rate,
// party, document, party key, document key, (unused), account key.
QStringList taskRow(const QString &key, const QString &est, const QString &act, const QString &partyKey,
                    const QString &accountKey, const QString &documentKey = "0")
{
    // Both rates are fixed at 1.5, so every total taken from these rows is the amount times 1.5.
    return {key, kDay, "Cash", "usd", est, act, "1.5", "1.5", "P", "", partyKey, documentKey, "", accountKey, ""};
}

// The headers that checkMoneyRows quotes in its messages. Column 4, "Estimate", is the estimate
// column of taskRow.
const QStringList kTaskHeaders = {"", "Date", "Account", "curr", "Estimate", "Actual", "Est.Rate", "Act.Rate",
                                  "Person", "Document"};

} // namespace

class TestMoneyRows : public QObject
{
    Q_OBJECT

    RowsDatabase m_db;
    tess::DataGateway *m_gateway = nullptr;

    void exec(const QString &sql) { QVERIFY(m_db.exec(sql)); }
    QVariant scalar(const QString &sql) { return m_db.scalar(sql); }

private slots:
    // Every test gets a new database file from create, so rows inserted by one test never reach
    // the next.
    void init()
    {
        QVERIFY(m_db.create());
        m_gateway = m_db.gateway.get();
    }
    void cleanup() { m_db.gateway.reset(); }

    // Expected rule: take the last dated row with a nonzero amount, using its estimate rate when
    // it has an estimate and otherwise its actual rate. A missing row or a rate of 0 gives 1.
    void latestGridRate_data()
    {
        QTest::addColumn<QVector<QStringList>>("rows");
        QTest::addColumn<double>("rate");
        QTest::newRow("estimate 100 at 1.2") << QVector<QStringList>{accountRow(kDay, "100", "0", "1.2", "0")} << 1.2;
        QTest::newRow("empty grid") << QVector<QStringList>{} << 1.0;
        QTest::newRow("blank entry row only") << QVector<QStringList>{accountRow("", "", "", "", "")} << 1.0;
        QTest::newRow("actual only gives the actual rate")
            << QVector<QStringList>{accountRow(kDay, "0", "50", "9", "1.35")} << 1.35;
        QTest::newRow("last dated row wins over earlier")
            << QVector<QStringList>{accountRow(kDay, "10", "0", "2", "0"), accountRow(kDay, "10", "0", "3", "0")}
            << 3.0;
        // Row 2 has no date and row 3 has no amounts, so row 1's estimate rate of 2 is the one
        // taken.
        QTest::newRow("undated and zero rows are passed over")
            << QVector<QStringList>{accountRow(kDay, "10", "0", "2", "0"), accountRow("", "10", "0", "7", "7"),
                                    accountRow(kDay, "0", "0", "8", "8")}
            << 2.0;
        QTest::newRow("a rate of 0 counts as 1") << QVector<QStringList>{accountRow(kDay, "10", "0", "0", "0")} << 1.0;
    }
    void latestGridRate()
    {
        QFETCH(QVector<QStringList>, rows);
        QFETCH(double, rate);
        QCOMPARE(tess::latestGridRate(rows, MoneyGridColumns::of(MoneyOwner::Account)), rate);
    }

    // Nonzero rates are kept. Both "0" and an empty rate are replaced by the given rate, written
    // as rateText writes it.
    void zeroRatesAreFilledByValue()
    {
        const MoneyGridColumns c = MoneyGridColumns::of(MoneyOwner::Account);
        QStringList kept = accountRow(kDay, "5", "0", "0.45", "0.45");
        fillZeroRates(kept, c, 1.3);
        QCOMPARE(kept.at(c.estimateRate), QStringLiteral("0.45"));
        QCOMPARE(kept.at(c.actualRate), QStringLiteral("0.45"));
        QStringList filled = accountRow(kDay, "5", "0", "0", "");
        fillZeroRates(filled, c, 1.3);
        QCOMPARE(filled.at(c.estimateRate), rateText(1.3));
        QCOMPARE(filled.at(c.actualRate), rateText(1.3));
    }

    void totalsAreAmountTimesRate()
    {
        const MoneyGridColumns c = MoneyGridColumns::of(MoneyOwner::Task);
        const QVector<QStringList> rows = {taskRow("", "100", "80", "1", "1"), QStringList(15)};
        // The callback reads rows.at(row - 1), so grid row 1 maps to rows[0], and the count passed
        // is one more than the rows. The first row gives 100 × 1.5 = 150 and 80 × 1.5 = 120; the
        // empty row adds nothing.
        const GridTotals t = computeGridTotals(int(rows.size()) + 1,
                                               {c.estimate, c.estimateRate, c.actual, c.actualRate},
                                               [&](int row, int col) { return rows.at(row - 1).value(col); });
        QCOMPARE(t.estimate, 150.0);
        QCOMPARE(t.actual, 120.0);
    }

    void checksNameTheRowAndColumn_data()
    {
        QTest::addColumn<QStringList>("row");
        QTest::addColumn<int>("party");
        // Only the start of the message is compared; an empty message means the row must be
        // accepted.
        QTest::addColumn<QString>("message"); // start of it; empty: accepted
        QTest::newRow("amount no number") << taskRow("", "12x", "0", "4", "1") << int(MoneyParty::Person)
                                          << "Row 2, column \"Estimate\": \"12x\" is not a number.";
        QTest::newRow("no account") << taskRow("", "10", "0", "4", "0") << int(MoneyParty::Company)
                                    << "Row 2 has amounts but no account.";
        // Only a person payment needs its party key. The same row passes when the party is a
        // company.
        QTest::newRow("person payment without person") << taskRow("", "0", "10", "0", "1") << int(MoneyParty::Person)
                                                        << "Row 2 has amounts but no person.";
        QTest::newRow("company row without company is fine") << taskRow("", "0", "10", "0", "1")
                                                             << int(MoneyParty::Company) << "";
        QTest::newRow("no amounts, nothing needed") << taskRow("", "0", "", "0", "0") << int(MoneyParty::Person) << "";
        // A row with a nonzero document key is skipped by the checks, even with "zz" as an amount.
        QTest::newRow("document row is not ours to check") << taskRow("9", "zz", "1", "0", "0", "4")
                                                           << int(MoneyParty::Person) << "";
    }
    void checksNameTheRowAndColumn()
    {
        QFETCH(QStringList, row);
        QFETCH(int, party);
        QFETCH(QString, message);
        // The valid first row means the row under test is always reported as row 2.
        const QVector<QStringList> rows = {taskRow("", "1", "1", "4", "1"), row};
        const DataStatus st = checkMoneyRows(rows, MoneyGridColumns::of(MoneyOwner::Task), MoneyOwner::Task,
                                             MoneyParty(party), kTaskHeaders);
        QCOMPARE(st.ok, message.isEmpty());
        if (!message.isEmpty())
            QVERIFY2(st.description.startsWith(message), qPrintable(st.description));
    }

    // Task 12's person payments: a changed row updated in place, a new one
    // inserted, one set to 0 on both amounts deleted, a document's row kept
    // with its link and values although the grid shows other numbers.
    void taskRowsWrittenBackByKey()
    {
        // Rows 1 to 3 are person 4's payments in task 12, and row 3 is linked to document 77. Row
        // 4 is company 5's and is outside the person grid.
        exec("insert into MonAccountAction (PKey, AccountKey, DateAct, EstAmount, Amount, EstCurrRate, CurrRate, "
             "Person, Company, TaskKey, DocumentKey, UserRecord) values "
             "(1, 1, '2024-01-01', 10, 0, 1, 1, 4, 0, 12, 0, 0), "
             "(2, 1, '2024-01-02', 20, 0, 1, 1, 4, 0, 12, 0, 0), "
             "(3, 1, '2024-01-03', 30, 0, 1, 1, 4, 0, 12, 77, 0), "
             "(4, 1, '2024-01-04', 40, 0, 1, 1, 0, 5, 12, 0, 0)");
        const MoneyGridColumns c = MoneyGridColumns::of(MoneyOwner::Task);
        const QVector<QStringList> grid = {
            taskRow("1", "11", "0", "4", "1"),        // changed
            taskRow("2", "0", "0", "4", "1"),         // both 0: delete
            taskRow("3", "99", "0", "4", "1", "77"),  // a document's: left alone
            taskRow("", "0", "8", "6", "2"),          // new
            QStringList(15),                          // entry row
        };
        // Task 12 owns the rows and user 5 is recorded on them. Row 4 is not in the grid yet
        // survives, because only person rows are written back.
        const DataStatus st = storeMoneyRows(*m_gateway, grid, c, MoneyOwner::Task, MoneyParty::Person, 12, 5);
        QVERIFY2(st.ok, qPrintable(st.text()));
        QCOMPARE(scalar("select EstAmount from MonAccountAction where PKey=1").toDouble(), 11.0);
        QCOMPARE(scalar("select UserRecord from MonAccountAction where PKey=1").toInt(), 5);
        QVERIFY(scalar("select count(*) from MonAccountAction where PKey=2").toInt() == 0);
        QCOMPARE(scalar("select EstAmount from MonAccountAction where PKey=3").toDouble(), 30.0);
        QCOMPARE(scalar("select DocumentKey from MonAccountAction where PKey=3").toInt(), 77);
        // The company row is untouched because only person rows were written back.
        QCOMPARE(scalar("select EstAmount from MonAccountAction where PKey=4").toDouble(), 40.0); // company row
        // The new row takes the owner's task key and its grid's person and account. Company and
        // document key are 0, and the user is 5.
        QCOMPARE(scalar("select count(*) from MonAccountAction where Person=6 and TaskKey=12 and AccountKey=2 "
                        "and Amount=8 and Company=0 and DocumentKey=0 and UserRecord=5")
                     .toInt(),
                 1);
        // 4 = the 4 fixture rows, minus row 2 deleted, plus the one new row.
        QCOMPARE(scalar("select count(*) from MonAccountAction").toInt(), 4);
    }

    // A task or account not saved yet (key 0) shows no rows and stores
    // none: key 0 would reach every row without a task or account.
    void noRowsWithoutOwner()
    {
        // This row has TaskKey 0, which a key of 0 would reach if the query or the store accepted
        // it.
        exec("insert into MonAccountAction (PKey, AccountKey, DateAct, EstAmount, Person, Company, TaskKey) values "
             "(1, 1, '2024-01-01', 10, 0, 5, 0)");
        for (MoneyOwner owner : {MoneyOwner::Task, MoneyOwner::Account}) {
            Recordset shown;
            QVERIFY(m_gateway->openRecordset(shown, moneyGridQuery(owner, MoneyParty::Company, 0)).ok);
            QCOMPARE(shown.recordCount(), 0);
            // Storing with owner key 0 fails, even with an empty grid, and the table keeps its
            // single row.
            const DataStatus st = storeMoneyRows(*m_gateway, {}, MoneyGridColumns::of(owner), owner,
                                                 MoneyParty::Company, 0, 1);
            QVERIFY(!st.ok);
        }
        QCOMPARE(scalar("select count(*) from MonAccountAction").toInt(), 1);
    }

    // An account's company rows: the task column is written, a row without
    // a date gets today.
    void accountRowsTakeTaskAndToday()
    {
        const MoneyGridColumns c = MoneyGridColumns::of(MoneyOwner::Account);
        QStringList row = accountRow("", "0", "25", "1", "0.45");
        // Account grids carry a task column, and its key is written to the row.
        row[c.taskKey] = "31";
        const DataStatus st = storeMoneyRows(*m_gateway, {row}, c, MoneyOwner::Account, MoneyParty::Company, 7, 1);
        QVERIFY2(st.ok, qPrintable(st.text()));
        QSqlQuery q(m_gateway->database());
        QVERIFY(q.exec("select AccountKey, TaskKey, Company, Person, CurrRate, DateAct from MonAccountAction"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 7);
        QCOMPARE(q.value(1).toInt(), 31);
        // The company is taken from the row's party key "3", and the person stays 0.
        QCOMPARE(q.value(2).toInt(), 3);
        QCOMPARE(q.value(3).toInt(), 0);
        // The actual rate 0.45 is stored, since only the actual amount is nonzero.
        QCOMPARE(q.value(4).toDouble(), 0.45);
        // The row had no date, so it is stored with today's date.
        QCOMPARE(q.value(5).toDate(), QDate::currentDate());
    }
};

QTEST_GUILESS_MAIN(TestMoneyRows)
#include "tst_MoneyRows.moc"
