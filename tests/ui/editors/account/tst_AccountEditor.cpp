// The money account editor: fields written back (SWIFT as typed), the
// balance, movements oldest first with rates prefilled from the latest
// dated row, rows deleted on OK, and the read-only window without the
// right.

#include "../money/EditorFixture.h"
#include "AccessibilityAudit.h"

#include "ui/editors/account/AccountEditor.h"
#include "ui/editors/money/MoneyRowsPage.h"
#include "core/reports/CellDate.h"
#include "ui/widgets/CellEditor.h"
#include "ui/widgets/EditGrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace tess;

// Drives AccountEditor through EditorFixture, whose setUp and tearDown bracket each test. init
// seeds accounts 1 and 2, companies 5 and 6, person 4 and three movements of account 1. Each test
// then opens an editor, changes it by typing, picking or emitting grid signals, and reads the
// stored rows back with scalar.
class tst_AccountEditor : public QObject
{
    Q_OBJECT

    EditorFixture f;

    // The key 0 opens a new account, as blankNameIsRefused and newAccountWithMovement use it; any
    // other key loads that stored account.
    static std::unique_ptr<AccountEditor> open(qint64 key) { return EditorFixture::open<AccountEditor>(key); }
    static QLineEdit *box(AccountEditor &e, const char *name) { return EditorFixture::box(e, name); }
    static void type(AccountEditor &e, const char *name, const QString &text) { EditorFixture::type(e, name, text); }
    static QPushButton *ok(AccountEditor &e) { return e.findChild<QPushButton *>("cmdOK"); }
    // Index 1 of TabStrip1 is taken to be the company movements page. Choosing it first lets the
    // editor react to the page change as it would for a user.
    static EditGrid *companyGrid(AccountEditor &e)
    {
        e.findChild<QTabWidget *>("TabStrip1")->setCurrentIndex(1);
        return e.companyPage()->grid();
    }
    // Hands a record key to the fixture's pick for one grid cell; the callers then read the row to
    // see what the editor filled in beside it.
    void pick(EditGrid *grid, int row, int col, qint64 key) { f.pick(grid, row, col, key); }
    QVariant scalar(const QString &sql) { return f.scalar(sql); }

private slots:
    void init()
    {
        f.setUp();
        // Account 1 has a SWIFT code and owner company 5, whose FullName shows in txtCompany.
        // Account 2 has a blank SWIFT code and owner key 0.
        f.db->exec("insert into MonAccount (PKey, AccountName, CurrencyName, Swift, CompanyKey) "
                   "values (1, 'Cash', 'usd', 'DEUTDEFF', 5), (2, 'Empty', 'eur', '', 0)");
        f.db->exec("insert into Company (PKey, CompanyName, FullName) values (5, 'Acme', 'Acme Ltd'), (6, 'Beta', '')");
        f.db->exec("insert into Person (PKey, FirstName, MiddleName, LastName) values (4, 'Ann', 'B', 'Cole')");
        // The movements go in out of date order (February, January, March), so the grid order is
        // tested against insertion order. Rows 10 and 11 name a company and row 12 names person 4.
        // Their actual amounts 50, 70 and 0 add up to the 120.00 that showsTheAccount reads as the
        // balance.
        f.db->exec("insert into MonAccountAction (PKey, AccountKey, DateAct, EstAmount, Amount, EstCurrRate, "
                   "CurrRate, Person, Company, TaskKey, DocumentKey) values "
                   "(11, 1, '2024-02-01', 0, 50, 1, 1.3, 0, 5, 0, 0), "
                   "(10, 1, '2024-01-01', 100, 70, 1.2, 1.1, 0, 6, 0, 0), "
                   "(12, 1, '2024-03-01', 5, 0, 0.45, 0, 4, 0, 0, 0)");
    }
    void cleanup()
    {
        f.tearDown();
    }

    void showsTheAccount()
    {
        auto e = open(1);
        QCOMPARE(e->windowTitle(), QStringLiteral("Cash -Account"));
        QCOMPARE(box(*e, "txtSwift")->text(), QStringLiteral("DEUTDEFF"));
        QCOMPARE(box(*e, "txtCompany")->text(), QStringLiteral("Acme Ltd"));
        QCOMPARE(box(*e, "txtAmount")->text(), QStringLiteral("120.00"));
        QCOMPARE(e->findChild<QComboBox *>("cmbCurrency")->currentText(), QStringLiteral("usd"));
        // A freshly loaded account has nothing to save, so OK starts disabled.
        QVERIFY(!ok(*e)->isEnabled());
        EditGrid *grid = companyGrid(*e);
        QCOMPARE(grid->TextMatrix(1, 0), QStringLiteral("10")); // oldest first
        QCOMPARE(grid->TextMatrix(2, 0), QStringLiteral("11"));
        QCOMPARE(grid->TextMatrix(1, 2), QStringLiteral("Beta"));
        // Four rows: the header at row 0, movements 10 and 11, and one empty entry row at the end.
        QCOMPARE(grid->Rows(), 4);
        // Choosing a page does not count as an edit, so OK stays disabled.
        QVERIFY(!ok(*e)->isEnabled());
        VERIFY_ACCESSIBLE(e.get());
        e->findChild<QTabWidget *>("TabStrip1")->setCurrentIndex(2);
        QCOMPARE(e->personPage()->grid()->TextMatrix(1, 2), QStringLiteral("Ann Cole")); // as the view names persons
        QCOMPARE(e->personPage()->grid()->TextMatrix(0, 2), QStringLiteral("Person"));
    }

    void blankNameIsRefused()
    {
        auto e = open(0);
        QCOMPARE(e->windowTitle(), QStringLiteral("New -Account"));
        // The account number alone enables OK, so the blank name is only caught when OK is
        // clicked.
        type(*e, "txtAccountNumber", "123");
        QVERIFY(ok(*e)->isEnabled());
        ok(*e)->click();
        QCOMPARE(f.prompter->texts(), QStringList{"You should enter Account name"});
        QCOMPARE(e->focusWidget(), box(*e, "txtAccountName"));
        QVERIFY(!ok(*e)->isEnabled());
        QVERIFY(e->isVisible());
        // Still two accounts: the refused save wrote nothing.
        QCOMPARE(scalar("select count(*) from MonAccount").toInt(), 2);
    }

    // A new account: SWIFT with letters and a typed currency kept as typed;
    // a movement entered before the first save is stored with the new key.
    void newAccountWithMovement()
    {
        auto e = open(0);
        type(*e, "txtAccountName", "Savings");
        type(*e, "txtSwift", "BKAUATWW");
        e->findChild<QComboBox *>("cmbCurrency")->setCurrentText("chf");
        EditGrid *grid = companyGrid(*e);
        // A new account's company grid has only the header and the entry row.
        QCOMPARE(grid->Rows(), 2);
        pick(grid, 1, 2, 5);
        QCOMPARE(grid->TextMatrix(1, 2), QStringLiteral("Acme Ltd"));
        QCOMPARE(grid->TextMatrix(1, 5), QStringLiteral("1")); // empty grid: rate 1
        QCOMPARE(cellDate(grid->TextMatrix(1, 1)), QDate::currentDate());
        // CellChanged takes the column first and the row second, so this reports column 4 of row 1
        // as edited.
        grid->setTextMatrix(1, 4, "25");
        emit grid->CellChanged(4, 1);
        ok(*e)->click();
        QVERIFY2(e->editResult().saved, qPrintable(f.prompter->texts().join('|')));
        const int key = int(e->recordKey());
        // Keys 1 and 2 are already taken, so a stored new account has a larger key.
        QVERIFY(key > 2);
        QCOMPARE(scalar(QString("select Swift from MonAccount where PKey=%1").arg(key)).toString(),
                 QStringLiteral("BKAUATWW"));
        QCOMPARE(scalar(QString("select CurrencyName from MonAccount where PKey=%1").arg(key)).toString(),
                 QStringLiteral("chf"));

        // A code typed in capitals stays as typed, though the list offers
        // it in small letters.
        auto again = open(key);
        auto *currency = again->findChild<QComboBox *>("cmbCurrency");
        currency->setFocus();
        currency->lineEdit()->selectAll();
        // Real key clicks go through the editable combo's line edit, and Return then Tab leave it.
        // The stored value must keep the capitals, although the list holds the usd of account 1.
        QTest::keyClicks(currency, "USD");
        QTest::keyClick(currency, Qt::Key_Return);
        QTest::keyClick(currency, Qt::Key_Tab);
        ok(*again)->click();
        QCOMPARE(scalar(QString("select CurrencyName from MonAccount where PKey=%1").arg(key)).toString(),
                 QStringLiteral("USD"));
        // The movement typed before the first save is now stored under the new account's key, with
        // company 5, amount 25 and no person.
        QCOMPARE(scalar(QString("select count(*) from MonAccountAction where AccountKey=%1 and Company=5 "
                                "and Amount=25 and Person=0")
                            .arg(key))
                     .toInt(),
                 1);
    }

    // The entry row after a row of estimate 100 at 1.2 and a later actual
    // row at 1.3: the latest dated row gives 1.3; a task pick keeps a rate
    // of 0.45; a deleted row's stored movement goes on OK.
    void ratesFromTheGridAndDeletion()
    {
        auto e = open(1);
        EditGrid *grid = companyGrid(*e);
        // Picks company 6 on row 3, the entry row after movements 10 and 11. Both rate columns get
        // 1.3, the actual rate of movement 11, which is dated 2024-02-01 and is the latest row in
        // this grid. Movement 10's rates of 1.2 and 1.1 are older.
        pick(grid, 3, 2, 6);
        QCOMPARE(grid->TextMatrix(3, 5), QStringLiteral("1.3"));
        QCOMPARE(grid->TextMatrix(3, 6), QStringLiteral("1.3"));
        // Filling the entry row appends a fresh one, so the grid grows from 4 rows to 5.
        QCOMPARE(grid->Rows(), 5);
        f.db->exec("insert into Task (PKey, TskName) values (31, 'Paint')");
        // A rate typed before the task pick must survive it; the pick fills only the task column.
        grid->setTextMatrix(3, 5, "0.45");
        pick(grid, 3, 7, 31);
        QCOMPARE(grid->TextMatrix(3, 7), QStringLiteral("Paint"));
        QCOMPARE(grid->TextMatrix(3, 5), QStringLiteral("0.45"));
        // DeleteClick's arguments are column 2 and row 1, the row of movement 10. Its key cell
        // reads empty afterwards, but the stored row stays until OK.
        emit grid->DeleteClick(2, 1, 0, 0);
        QCOMPARE(grid->TextMatrix(1, 0), QString());
        ok(*e)->click();
        QVERIFY2(e->editResult().saved, qPrintable(f.prompter->texts().join('|')));
        QCOMPARE(scalar("select count(*) from MonAccountAction where PKey=10").toInt(), 0);
        QCOMPARE(scalar("select count(*) from MonAccountAction where PKey=11").toInt(), 1);
        QCOMPARE(scalar("select Person from MonAccountAction where PKey=12").toInt(), 4); // other grid untouched
    }

    // Emptying the owner company's box and leaving it removes the owner.
    void blankOwnerIsRemoved()
    {
        auto e = open(1);
        // Typing alone is not the trigger; the emitted editingFinished stands in for leaving the
        // box.
        type(*e, "txtCompany", "");
        emit box(*e, "txtCompany")->editingFinished();
        ok(*e)->click();
        QVERIFY2(e->editResult().saved, qPrintable(f.prompter->texts().join('|')));
        QCOMPARE(scalar("select CompanyKey from MonAccount where PKey=1").toInt(), 0);
    }

    void readOnlyWithoutTheRight()
    {
        // The right is switched off before open, so the editor sees it while loading.
        f.db->m_rights.set(Rights::AccountEdit, false);
        auto e = open(1);
        QVERIFY(box(*e, "txtAccountName")->isReadOnly());
        QVERIFY(!e->findChild<QToolButton *>("cmdCompany")->isEnabled());
        QVERIFY(e->findChild<QPushButton *>("cmdCancel")->isEnabled());
        // setText does not emit textEdited in Qt, so the signal is sent by hand to imitate typing.
        box(*e, "txtAccountName")->setText("x");
        emit box(*e, "txtAccountName")->textEdited("x");
        QVERIFY(!ok(*e)->isEnabled());
        QVERIFY(companyGrid(*e)->CellLocked());
        // save() called directly also refuses and leaves the stored name as it was.
        QVERIFY(!e->save());
        QCOMPARE(scalar("select AccountName from MonAccount where PKey=1").toString(), QStringLiteral("Cash"));
    }
};

QTEST_MAIN(tst_AccountEditor)
#include "tst_AccountEditor.moc"
