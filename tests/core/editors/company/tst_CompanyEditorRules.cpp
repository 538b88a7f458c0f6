// The company editor's rules: the Fullname under a parent, which company
// may become a parent, renames that reach the companies below, what is
// remembered of the two addresses, and the material page written back.

#include "core/editors/company/CompanyFamily.h"
#include "core/editors/company/CompanyName.h"
#include "core/editors/company/CompanyPageStores.h"
#include "core/editors/company/CompanyRememberedValues.h"

#include "core/data/FieldHelpers.h"

#include "../../../support/EngineDatabases.h"
#include "../../../support/GridRows.h"

#include <QSqlQuery>
#include <QTest>

using namespace tess;

// Built with an engine name, and each instance keeps one gateway to the database made in
// initTestCase for that engine.
class TestCompanyEditorRules : public QObject
{
    Q_OBJECT

public:
    explicit TestCompanyEditorRules(QString engine) : m_engine(std::move(engine)) {}

private:
    QString m_engine;
    EngineDatabases m_dbs;
    std::unique_ptr<DataGateway> m_gateway;

    // QVERIFY2 returns only from exec, not from the calling case, so the statements after a failed
    // one still run; the failure is still recorded.
    void exec(const QString &sql)
    {
        const QString error = EngineDatabases::execError(*m_gateway, sql);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    QVariant scalar(const QString &sql) { return EngineDatabases::scalar(*m_gateway, sql); }

private slots:
    void initTestCase()
    {
        // create must report no error. gatewayFor gives null when the engine is missing, and then
        // every case is skipped.
        QVERIFY(m_dbs.create(QStringLiteral("companyrules")).isEmpty());
        m_gateway = m_dbs.gatewayFor(m_engine);
        if (!m_gateway)
            QSKIP("no test PostgreSQL server");
    }
    void cleanupTestCase()
    {
        m_gateway.reset();
        m_dbs.drop();
    }
    void init()
    {
        // Action rows are emptied first, then the Material, MonAccount and Document rows their
        // keys name, and Company last.
        for (const char *t : {"MaterialAction", "MonAccountAction", "Material", "MonAccount", "Document", "Company"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        // 1 Holding > 2 Branch > 3 Office; 4 alone.
        exec("insert into Company (PKey, CompanyName, Fullname, Parent) values (1, 'Holding', 'Holding', 0)");
        exec("insert into Company (PKey, CompanyName, Fullname, Parent) values (2, 'Branch', 'Holding:Branch', 1)");
        exec("insert into Company (PKey, CompanyName, Fullname, Parent) values (3, 'Office', 'Holding:Branch:Office', 2)");
        // Company 4 is a top company with an empty Fullname; the rename case checks it stays
        // empty.
        exec("insert into Company (PKey, CompanyName, Fullname, Parent) values (4, 'Alone', '', 0)");
    }

    void fullname()
    {
        // fullname joins parent and name with a colon, and an empty parent gives the name alone.
        // display prefers a stored Fullname and falls back to the name when there is none.
        QCOMPARE(CompanyName::fullname(QStringLiteral("A"), QStringLiteral("B")), QStringLiteral("A:B"));
        QCOMPARE(CompanyName::fullname(QString(), QStringLiteral("B")), QStringLiteral("B"));
        QCOMPARE(CompanyName::display(QStringLiteral("Alone"), QString()), QStringLiteral("Alone"));
        QCOMPARE(CompanyName::display(QStringLiteral("Branch"), QStringLiteral("Holding:Branch")),
                 QStringLiteral("Holding:Branch"));
    }

    void parentChoices_data()
    {
        QTest::addColumn<int>("company");
        QTest::addColumn<int>("candidate");
        QTest::addColumn<bool>("refused");
        // A company may not take itself or any company below it as parent, however deep. Its own
        // parent, an unrelated company, or any candidate for a new company (key 0) is allowed.
        QTest::newRow("itself") << 2 << 2 << true;
        QTest::newRow("its child") << 1 << 2 << true;
        QTest::newRow("its grandchild") << 1 << 3 << true;
        QTest::newRow("its parent") << 3 << 2 << false;
        QTest::newRow("a stranger") << 2 << 4 << false;
        QTest::newRow("new company") << 0 << 1 << false;
    }
    void parentChoices()
    {
        QFETCH(int, company);
        QFETCH(int, candidate);
        QFETCH(bool, refused);
        DataStatus st;
        // The refusal text is non-empty exactly in the refused rows. st must stay ok either way,
        // because a refusal is not a read failure.
        QCOMPARE(!CompanyFamily::parentRefusal(*m_gateway, company, candidate, &st).isEmpty(), refused);
        QVERIFY(st.ok);
    }

    void storedCircleEndsTheWalk()
    {
        // With the stored chain turned into a circle, a walk up or down never reaches an end of
        // its own. Both calls must still finish and report ok, and company 4 may still take 1 as
        // parent.
        exec("update Company set Parent=3 where PKey=1"); // 1 > 2 > 3 > 1, as a broken database might hold
        DataStatus st;
        QVERIFY(CompanyFamily::parentRefusal(*m_gateway, 4, 1, &st).isEmpty());
        QVERIFY(CompanyFamily::renameDescendants(*m_gateway, 1, QStringLiteral("New")).ok);
    }

    void renameReachesEveryLevel()
    {
        // Renaming 1 to Group rewrites each level below it: Holding:Branch becomes Group:Branch,
        // and Holding:Branch:Office becomes Group:Branch:Office. Company 4 is outside the family
        // and keeps its empty Fullname.
        QVERIFY(CompanyFamily::renameDescendants(*m_gateway, 1, QStringLiteral("Group")).ok);
        QCOMPARE(scalar("select Fullname from Company where PKey=2").toString(), QStringLiteral("Group:Branch"));
        QCOMPARE(scalar("select Fullname from Company where PKey=3").toString(), QStringLiteral("Group:Branch:Office"));
        QCOMPARE(scalar("select Fullname from Company where PKey=4").toString(), QString());
    }

    void rememberedAddressValues()
    {
        // The second address differs in country and state, but its city " London " matches billing
        // once trimmed. So afcity.dat gets one entry, while afcountry.dat gets UK and then France.
        const CompanyAddress billing{QStringLiteral("London"), QStringLiteral("UK"), QStringLiteral("N1"), QString()};
        const CompanyAddress sameCity{QStringLiteral(" London "), QStringLiteral("France"), QStringLiteral("N1"),
                                      QStringLiteral("Kent")};
        const auto values = companyRememberedValues(billing, sameCity, QStringLiteral("Bank"), QStringLiteral("30"));
        int cities = 0;
        QStringList countries;
        for (const auto &[file, text] : values) {
            cities += file == u"afcity.dat";
            if (file == u"afcountry.dat")
                countries << text;
        }
        QCOMPARE(cities, 1);
        QCOMPARE(countries, (QStringList{QStringLiteral("UK"), QStringLiteral("France")}));
        QVERIFY(values.contains({QStringLiteral("afstate.dat"), QStringLiteral("Kent")}));
        QVERIFY(values.contains({QStringLiteral("afbank.dat"), QStringLiteral("Bank")}));
        QVERIFY(values.contains({QStringLiteral("afterm.dat"), QStringLiteral("30")}));

        // An empty shipping city is not remembered, whatever the billing one.
        int emptyCities = 0;
        // Billing's London is still given here; the check is only that no empty city text is
        // remembered for the blank second address.
        for (const auto &[file, text] : companyRememberedValues(billing, {}, {}, {}))
            emptyCities += file == u"afcity.dat" && text.isEmpty();
        QCOMPARE(emptyCities, 0);
    }

    void materialRowsOutsideTasks()
    {
        // Row 20 has TaskKey NULL and row 21 has task 9, so materialsQuery(4) must show row 20
        // alone.
        exec("insert into Material (PKey, MaterialName, MUnit, Cost) values (1, 'Sand', 'kg', 2)");
        // A row with no TaskKey at all belongs to the page too; a task's row does not.
        exec("insert into MaterialAction (PKey, MaterialKey, Company, DateAct, EstQuantity, Quantity, TaskKey) "
             "values (20, 1, 4, '2026-01-01', 1, 1, NULL)");
        exec("insert into MaterialAction (PKey, MaterialKey, Company, DateAct, EstQuantity, Quantity, TaskKey) "
             "values (21, 1, 4, '2026-01-01', 3, 3, 9)");
        Recordset grid;
        QVERIFY(m_gateway->openRecordset(grid, CompanyPageStores::materialsQuery(4)).ok);
        QCOMPARE(grid.recordCount(), 1);
        grid.moveFirst();
        QStringList row;
        for (int c = 0; c < grid.fieldCount(); ++c)
            row << nullToEmpty(grid.value(c));
        // The shown row's column 5 is changed to 2, which the save below writes into row 20's
        // Quantity.
        row[5] = QStringLiteral("2");
        // A new ten-column row with only column 4 set has a quantity but no material. Being second
        // in the list, it is refused as row 2.
        QStringList added(10);
        added[4] = QStringLiteral("4"); // a quantity but no material
        Recordset stored;
        DataStatus st = CompanyPageStores::materials(4, 1).save(*m_gateway, {row, added}, stored);
        QCOMPARE(st.text(), QStringLiteral("Row 2 has a quantity but no material. Choose its material or set both "
                                           "quantities to 0."));
        // With material 1 in materialKeyColumn, the same rows save. Row 20 takes quantity 2, the
        // added row is stored with TaskKey 0, and task row 21 keeps 3.
        added[CompanyPageStores::materialKeyColumn] = QStringLiteral("1");
        st = CompanyPageStores::materials(4, 1).save(*m_gateway, {row, added}, stored);
        QVERIFY2(st.ok, qPrintable(st.text()));
        QCOMPARE(scalar("select Quantity from MaterialAction where PKey=20").toDouble(), 2.0);
        QCOMPARE(scalar("select count(*) from MaterialAction where Company=4 and TaskKey=0").toInt(), 1);
        QCOMPARE(scalar("select Quantity from MaterialAction where PKey=21").toDouble(), 3.0);
    }

    // A document's row is changed in the document editor only: OK refuses
    // the change rather than report a save that left it out.
    void documentRowsAreRefused_data()
    {
        // Each row picks the page (materials or money), the column edited and its new text.
        QTest::addColumn<bool>("materials");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::newRow("material quantity") << true << 5 << "9";
        QTest::newRow("material quantity to 0") << true << 4 << "0";
        QTest::newRow("money amount") << false << 5 << "9";
        QTest::newRow("money rate") << false << 7 << "2";
    }
    void documentRowsAreRefused()
    {
        QFETCH(bool, materials);
        QFETCH(int, column);
        QFETCH(QString, text);
        // One document row on each page: material row 20 and money row 30 both carry DocumentKey
        // 5.
        exec("insert into Document (PKey, DocumentName) values (5, 'Order 5')");
        exec("insert into Material (PKey, MaterialName) values (1, 'Sand')");
        exec("insert into MonAccount (PKey, AccountName) values (1, 'Cash')");
        exec("insert into MaterialAction (PKey, MaterialKey, Company, DocumentKey, TaskKey, DateAct, EstQuantity, "
             "Quantity) values (20, 1, 4, 5, 0, '2026-01-01', 3, 0)");
        exec("insert into MonAccountAction (PKey, AccountKey, Company, Person, DocumentKey, DateAct, EstAmount, "
             "Amount, CurrRate) values (30, 1, 4, 0, 5, '2026-01-01', 0, 10, 1)");
        const QString shown = materials ? CompanyPageStores::materialsQuery(4) : CompanyPageStores::moneyQuery(4);
        QVector<QStringList> rows = gridRowsOf(*m_gateway, shown);
        QCOMPARE(rows.size(), 1);
        const ChildPageStore store = materials ? CompanyPageStores::materials(4, 1) : CompanyPageStores::money(4, 1);
        Recordset stored;
        // Saving the rows exactly as loaded must succeed, so the refusal below comes from the edit
        // alone.
        QVERIFY(store.save(*m_gateway, rows, stored).ok); // shown as loaded: nothing to refuse
        rows[0][column] = text;
        // After the edit the whole save is refused with documentRowMessage, and neither stored row
        // changes. Quantity plus estimate stays 0 + 3 = 3, amount plus rate stays 10 + 1 = 11, and
        // UserRecord stays NULL on both.
        const DataStatus st = store.save(*m_gateway, rows, stored);
        QVERIFY(!st.ok);
        QCOMPARE(st.text(), documentRowMessage());
        QCOMPARE(scalar("select Quantity + EstQuantity from MaterialAction where PKey=20").toDouble(), 3.0);
        QCOMPARE(scalar("select Amount + CurrRate from MonAccountAction where PKey=30").toDouble(), 11.0);
        QVERIFY(scalar("select UserRecord from MaterialAction where PKey=20").isNull());
        QVERIFY(scalar("select UserRecord from MonAccountAction where PKey=30").isNull());
    }

    void companyMoneyLeavesPersonsRows()
    {
        exec("insert into MonAccount (PKey, AccountName) values (1, 'Cash')");
        exec("insert into MonAccountAction (PKey, AccountKey, Person, Company, Amount) values (30, 1, 0, 4, 10)");
        exec("insert into MonAccountAction (PKey, AccountKey, Person, Company, Amount) values (31, 1, 8, 4, 10)");
        Recordset stored;
        // The page emptied: the company's own row goes, the person's stays.
        QVERIFY(CompanyPageStores::money(4, 1).save(*m_gateway, {}, stored).ok);
        QCOMPARE(scalar("select count(*) from MonAccountAction where PKey=30").toInt(), 0);
        QCOMPARE(scalar("select count(*) from MonAccountAction where PKey=31").toInt(), 1);
    }
};

int main(int argc, char **argv) { return runOnEveryEngine<TestCompanyEditorRules>(argc, argv); }
#include "tst_CompanyEditorRules.moc"
