// The task editor's money tabs on their own, in a small host dialog: rows
// loaded from the views, pickers that prefill rates, rows of a document
// left alone, checks before storing, rows stored by key.

#include "AccessibilityAudit.h"
#include "EditorFixture.h"

#include "ui/editors/money/DocumentRowGuard.h"
#include "ui/editors/money/TaskMoneyPage.h"
#include "core/reports/CellDate.h"
#include "ui/widgets/CellEditor.h"
#include "ui/widgets/EditGrid.h"

#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace tess;

class tst_TaskMoneyPage : public QObject
{
    Q_OBJECT

    EditorFixture f;
    std::unique_ptr<QDialog> m_host;

    TaskMoneyPage *open(TaskMoneyPage::Side side, qint64 task = 12)
    {
        m_host = std::make_unique<QDialog>();
        m_host->setWindowTitle("Task");
        auto *page = new TaskMoneyPage(side, m_host.get());
        auto *layout = new QVBoxLayout(m_host.get());
        layout->addWidget(page);
        m_host->resize(1200, 500);
        m_host->show();
        page->load(*f.db->m_gateway, task);
        return page;
    }
    static QString cell(TaskMoneyPage *p, int row, int col) { return p->grid()->TextMatrix(row, col); }
    static void type(TaskMoneyPage *p, int row, int col, const QString &text) { EditorFixture::edit(p->grid(), row, col, text); }
    void pick(TaskMoneyPage *p, int row, int col, qint64 key) { f.pick(p->grid(), row, col, key); }
    QVariant scalar(const QString &sql) { return f.scalar(sql); }

private slots:
    void init()
    {
        f.setUp();
        f.db->exec("insert into Project (PKey, ProjectName) values (1, 'Build')");
        f.db->exec("insert into Task (PKey, TskName, Project) values (12, 'Roof', 1)");
        f.db->exec("insert into MonAccount (PKey, AccountName, CurrencyName) values (1, 'Cash', 'usd'), "
                   "(2, 'Euro bank', 'eur'), (3, 'Fresh', 'cad')");
        f.db->exec("insert into Company (PKey, CompanyName, FullName) values (5, 'Acme', ''), (6, '', '')");
        f.db->exec("insert into Person (PKey, FirstName, LastName) values (4, 'Ann', 'Cole')");
        f.db->exec("insert into Document (PKey, DocumentName) values (77, 'Invoice 7')");
        // Euro bank's latest movement: 1.35 (an older one at 1.1).
        f.db->exec("insert into MonAccountAction (PKey, AccountKey, DateAct, EstAmount, Amount, EstCurrRate, CurrRate, "
                   "Person, Company, TaskKey, DocumentKey) values "
                   "(1, 1, '2024-01-01', 100, 80, 1.5, 1.5, 0, 5, 12, 0), "
                   "(2, 1, '2024-01-02', 30, 0, 1, 1, 0, 5, 12, 77), "
                   "(3, 2, '2024-02-01', 1, 1, 1.1, 1.1, 0, 5, 99, 0), "
                   "(4, 2, '2024-03-01', 1, 1, 1.35, 1.35, 0, 5, 99, 0)");
    }
    void cleanup()
    {
        m_host.reset();
        f.tearDown();
    }

    void loadsRowsWithTotalsAndEntryRow()
    {
        f.db->exec("delete from MonAccountAction where PKey=2");
        TaskMoneyPage *p = open(TaskMoneyPage::Side::Company);
        QVERIFY(p->isLoaded());
        QCOMPARE(p->grid()->Rows(), 3); // header, the movement, the entry row
        QCOMPARE(cell(p, 1, 2), QStringLiteral("Cash"));
        QCOMPARE(cell(p, 1, 8), QStringLiteral("Acme"));
        QCOMPARE(cell(p, 0, 8), QStringLiteral("Company"));
        QCOMPARE(p->grid()->estimateTotalBox()->text(), QStringLiteral("150.00"));
        QCOMPARE(p->grid()->actualTotalBox()->text(), QStringLiteral("120.00"));
        QCOMPARE(p->grid()->totalCaption()->text(), QStringLiteral("Total: "));
        VERIFY_ACCESSIBLE(m_host.get());
    }

    // An account picked on the entry row: today, amounts 0, the account's
    // latest rate; a company then keeps those rates. A cancelled pick (0)
    // changes nothing.
    void pickersPrefillTheRow()
    {
        TaskMoneyPage *p = open(TaskMoneyPage::Side::Company);
        const int row = p->grid()->Rows() - 1;
        pick(p, row, 2, 2);
        QCOMPARE(cell(p, row, 2), QStringLiteral("Euro bank"));
        QCOMPARE(cell(p, row, 3), QStringLiteral("eur"));
        QCOMPARE(cell(p, row, 13), QStringLiteral("2"));
        QCOMPARE(cell(p, row, 4), QStringLiteral("0"));
        QCOMPARE(cell(p, row, 6), QStringLiteral("1.35"));
        QCOMPARE(cell(p, row, 7), QStringLiteral("1.35"));
        QCOMPARE(cellDate(cell(p, row, 1)), QDate::currentDate());
        QCOMPARE(p->grid()->Rows(), row + 2); // a new entry row
        type(p, row, 6, "0.45");
        pick(p, row, 8, 5);
        QCOMPARE(cell(p, row, 8), QStringLiteral("Acme"));
        QCOMPARE(cell(p, row, 10), QStringLiteral("5"));
        QCOMPARE(cell(p, row, 6), QStringLiteral("0.45"));
        pick(p, row, 8, 0);
        QCOMPARE(cell(p, row, 8), QStringLiteral("Acme"));
        pick(p, row, 8, 6); // a company without a name is not taken
        QCOMPARE(cell(p, row, 10), QStringLiteral("5"));
        // A new account has no movement: rate 1.
        pick(p, row, 2, 3);
        QCOMPARE(cell(p, row, 6), QStringLiteral("1"));
        QCOMPARE(f.pickedKinds, (QStringList{"Account", "Company", "Company", "Company", "Account"}));
    }

    // The document's row (key 2) ignores the buttons and edits; after the
    // sibling row is changed and stored it keeps its link and values.
    void documentRowIsLeftAlone()
    {
        TaskMoneyPage *p = open(TaskMoneyPage::Side::Company);
        QCOMPARE(cell(p, 2, 0), QStringLiteral("2"));
        QCOMPARE(cell(p, 2, 9), QStringLiteral("Invoice 7"));
        pick(p, 2, 2, 2);
        pick(p, 2, 8, 5);
        emit p->grid()->DeleteClick(2, 2, 0, 0);
        type(p, 2, 4, "999");
        QCOMPARE(f.prompter->texts(), QStringList(4, DocumentRowGuard::message()));
        QCOMPARE(cell(p, 2, 2), QStringLiteral("Cash"));
        QCOMPARE(cell(p, 2, 4), QStringLiteral("30"));
        QVERIFY(f.pickedKinds.isEmpty());
        type(p, 1, 4, "110");
        const DataStatus st = p->store(*f.db->m_gateway, 12);
        QVERIFY2(st.ok, qPrintable(st.text()));
        QCOMPARE(scalar("select EstAmount from MonAccountAction where PKey=1").toDouble(), 110.0);
        QCOMPARE(scalar("select DocumentKey from MonAccountAction where PKey=2").toInt(), 77);
        QCOMPARE(scalar("select EstAmount from MonAccountAction where PKey=2").toDouble(), 30.0);
    }

    // Person payments: a row with amounts but no person, or no account, is
    // refused with a message naming the row; nothing is stored until then.
    void personPaymentNeedsPersonAndAccount()
    {
        TaskMoneyPage *p = open(TaskMoneyPage::Side::Person);
        QCOMPARE(p->grid()->Rows(), 2);
        pick(p, 1, 2, 1);
        type(p, 1, 5, "40");
        DataStatus st = p->validate();
        QVERIFY(!st.ok);
        QVERIFY2(st.description.startsWith("Row 1 has amounts but no person."), qPrintable(st.description));
        QVERIFY(!p->store(*f.db->m_gateway, 12).ok);
        QCOMPARE(scalar("select count(*) from MonAccountAction where Person > 0").toInt(), 0);
        pick(p, 1, 8, 4);
        QCOMPARE(cell(p, 1, 8), QStringLiteral("Ann Cole"));
        type(p, 1, 4, "ten");
        st = p->validate();
        QVERIFY2(st.description.startsWith("Row 1, column \"Estimate\": \"ten\" is not a number."),
                 qPrintable(st.description));
        type(p, 1, 4, "10");
        st = p->store(*f.db->m_gateway, 12);
        QVERIFY2(st.ok, qPrintable(st.text()));
        QCOMPARE(scalar("select count(*) from MonAccountAction where Person=4 and Company=0 and TaskKey=12 "
                        "and AccountKey=1 and EstAmount=10 and Amount=40")
                     .toInt(),
                 1);
    }

    // Both amounts set to 0: the stored movement goes.
    void zeroAmountsDeleteTheStoredRow()
    {
        TaskMoneyPage *p = open(TaskMoneyPage::Side::Company);
        type(p, 1, 4, "0");
        type(p, 1, 5, "");
        QVERIFY(p->store(*f.db->m_gateway, 12).ok);
        QCOMPARE(scalar("select count(*) from MonAccountAction where PKey=1").toInt(), 0);
        QCOMPARE(scalar("select count(*) from MonAccountAction where PKey=2").toInt(), 1);
    }

    void readOnlyOpensNoEditorAndNoPicker()
    {
        TaskMoneyPage *p = open(TaskMoneyPage::Side::Company);
        p->setReadOnly(true);
        QVERIFY(p->grid()->CellLocked());
        pick(p, 1, 2, 2);
        QVERIFY(f.pickedKinds.isEmpty());
    }
};

QTEST_MAIN(tst_TaskMoneyPage)
#include "tst_TaskMoneyPage.moc"
