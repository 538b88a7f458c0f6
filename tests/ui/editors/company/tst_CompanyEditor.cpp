// The company editor driven as a user would: a new company saved when a
// page is chosen, Fullname under a parent, parents that would make a
// circle, remembered shipping values, a new person from the Persons page.

#include "../../lists/ListTestDatabase.h"
#include "AccessibilityAudit.h"
#include "ScriptedPrompter.h"

#include "ui/app/HelpWindow.h"

#include <QPointer>
#include "ui/editors/company/CompanyEditor.h"
#include "ui/editors/EditorPicker.h"
#include "ui/editors/person/PersonEditor.h"
#include "ui/lists/ListWindowHooks.h"
#include "ui/editors/EditorRegistry.h"
#include "ui/widgets/CellEditor.h"
#include "ui/widgets/EditGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace tess;

// Drives CompanyEditor through its widgets against a ListTestDatabase, with a ScriptedPrompter
// catching messages. init seeds Holding (1), which is the parent of Branch (2, Fullname
// "Holding:Branch"), and Alone (4), which has no parent.
class tst_CompanyEditor : public QObject
{
    Q_OBJECT

    std::unique_ptr<ListTestDatabase> m_db;
    // Installed as the prompter in init, so every message the editor shows is recorded instead of
    // displayed.
    std::shared_ptr<ScriptedPrompter> m_prompter;
    // The key the picker hands back. 0 makes the picker return the current key unchanged, as if
    // the choice had been cancelled.
    qint64 m_picked = 0;

    // The editor needs setRequest before loadRecord, and both happen before show, so the window
    // first appears with the record in place.
    std::unique_ptr<CompanyEditor> open(qint64 key)
    {
        auto e = std::make_unique<CompanyEditor>();
        e->setRequest(EditRequest::ofKey(key));
        e->loadRecord();
        e->show();
        return e;
    }
    template <typename W = QLineEdit>
    static W *child(QWidget &e, const char *name)
    {
        return e.findChild<W *>(name);
    }
    static QPushButton *ok(CompanyEditor &e) { return child<QPushButton>(e, "OKButton"); }
    // Clears the box by selecting all and pressing Delete, then types. Each step is a key event,
    // so whatever reacts to typing runs, as it would for a user.
    static void retype(QWidget &e, const char *name, const QString &text)
    {
        QLineEdit *b = child(e, name);
        b->selectAll();
        QTest::keyClick(b, Qt::Key_Delete);
        QTest::keyClicks(b, text);
    }
    QVariant scalar(const QString &sql) { return m_db->scalar(sql); }
    // Reads a file from the test database's home folder. A missing file gives an empty list, and
    // SkipEmptyParts drops the empty piece left after a final newline.
    QStringList fileLines(const QString &name)
    {
        QFile f(m_db->m_home.filePath(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts)
                                           : QStringList();
    }

private slots:
    void init()
    {
        m_db = std::make_unique<ListTestDatabase>();
        m_prompter = std::make_shared<ScriptedPrompter>();
        Prompter::install(m_prompter);
        m_db->exec("insert into Company (PKey, CompanyName, Fullname, Parent) values (1, 'Holding', 'Holding', 0)");
        m_db->exec("insert into Company (PKey, CompanyName, Fullname, Parent) values (2, 'Branch', 'Holding:Branch', 1)");
        m_db->exec("insert into Company (PKey, CompanyName, Fullname, Parent) values (4, 'Alone', '', 0)");
        m_picked = 0;
        // Stands in for the record picker of every record kind; it ignores the parent widget and
        // the section text.
        EditorPicker::instance() = [this](RecordKind, qint64 current, QWidget *, const QString &) {
            return m_picked > 0 ? m_picked : current;
        };
    }
    void cleanup()
    {
        // Removes the Person editor that one test registers, and resets the picker and the
        // prompter before the database goes.
        EditorRegistry::unregisterEditor(RecordKind::Person);
        EditorPicker::instance() = nullptr;
        Prompter::install(std::make_shared<ConsolePrompter>());
        m_db.reset();
    }

    void loadsAndIsAccessible()
    {
        auto e = open(2);
        QCOMPARE(e->windowTitle(), QStringLiteral("Branch - Company"));
        QVERIFY(child<QCheckBox>(*e, "chkParent")->isChecked());
        QCOMPARE(child(*e, "txtParent")->text(), QStringLiteral("Holding"));
        // Visiting every page of a stored company saves nothing and leaves OK disabled.
        for (int i = 0; i < e->tabs()->count(); ++i)
            e->tabs()->setCurrentIndex(i);
        QVERIFY(!ok(*e)->isEnabled());
        VERIFY_ACCESSIBLE(e.get());
    }

    // Help and F1 open the company's and the person's own pages; the help
    // window is named for screen readers and Esc closes it.
    void helpOpensTheEditorsOwnPage()
    {
        auto e = open(2);
        int shown = -1;
        // The hook captures the help context instead of opening a window. It is cleared at once so
        // later tests get the normal behaviour.
        ListWindowHooks::instance().showHelp = [&shown](int context) { shown = context; };
        child<QToolButton>(*e, "cmdHelp")->click();
        ListWindowHooks::instance().showHelp = nullptr;
        QCOMPARE(HelpWindow::pageFor(shown), QStringLiteral("company.html"));
        // A child widget's context leads to its editor's page.
        QCOMPARE(HelpWindow::pageFor(HelpWindow::contextOf(child(*e, "txtParent"))), QStringLiteral("company.html"));
        PersonEditor person;
        QCOMPARE(HelpWindow::pageFor(HelpWindow::contextOf(&person)), QStringLiteral("person.html"));

        // QPointer becomes null if the window is deleted when Esc closes it, so the wait below
        // handles both outcomes.
        QPointer<HelpWindow> help = HelpWindow::showContext(HelpWindow::contextOf(&person));
        QVERIFY(QTest::qWaitForWindowExposed(help));
        QCOMPARE(help->accessibleName(), QStringLiteral("Tessarine Help"));
        QVERIFY(!help->findChild<QWidget *>("txtHelp")->accessibleName().isEmpty());
        QTest::keyClick(help->findChild<QWidget *>("txtHelp"), Qt::Key_Escape);
        QTRY_VERIFY(!help || !help->isVisible());
    }

    // Rows of a document on the money and material pages: an edit is undone
    // at once and the user told, as on the task's and account's grids, and
    // OK writes nothing of it.
    void documentRowsRefuseEdits_data()
    {
        // Each row gives the page index, the grid's object name and the column to edit. Both grids
        // hold the value 3 in column 5 for company 4.
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("gridName");
        QTest::addColumn<int>("column");
        QTest::newRow("money") << 4 << "EditGrid4" << 5;
        QTest::newRow("materials") << 5 << "EditGrid5" << 5;
    }
    void documentRowsRefuseEdits()
    {
        QFETCH(int, tab);
        QFETCH(QString, gridName);
        QFETCH(int, column);
        // Company 4 gets one money movement and one material row, both tied to document 5, so both
        // rows count as document rows.
        m_db->exec("insert into Document (PKey, DocumentName) values (5, 'Order 5')");
        m_db->exec("insert into Material (PKey, MaterialName) values (1, 'Sand')");
        m_db->exec("insert into MonAccount (PKey, AccountName) values (1, 'Cash')");
        m_db->exec("insert into MaterialAction (PKey, MaterialKey, Company, DocumentKey, TaskKey, DateAct, "
                   "EstQuantity, Quantity) values (20, 1, 4, 5, 0, '2026-01-01', 3, 3)");
        m_db->exec("insert into MonAccountAction (PKey, AccountKey, Company, Person, DocumentKey, DateAct, EstAmount, "
                   "Amount, CurrRate) values (30, 1, 4, 0, 5, '2026-01-01', 3, 3, 1)");
        auto e = open(4);
        e->tabs()->setCurrentIndex(tab);
        auto *grid = e->findChild<EditGrid *>(gridName);
        QVERIFY(grid);
        QCOMPARE(grid->TextMatrix(1, column), QStringLiteral("3"));
        grid->setTextMatrix(1, column, QStringLiteral("9"));
        // CellChanged takes the column then the row.
        emit grid->CellChanged(column, 1);
        QCOMPARE(m_prompter->lastText(), QStringLiteral("This record from document. You can not edit this field."));
        QCOMPARE(grid->TextMatrix(1, column), QStringLiteral("3"));
        // Clearing the record means a delete that shows nothing cannot pass on the message left
        // over from the edit.
        m_prompter->shown.clear();
        emit grid->DeleteClick(column, 1, 0, 0);
        QCOMPARE(m_prompter->lastText(), QStringLiteral("This record from document. You can not edit this field."));
        // The row survives the refused delete: its key cell still holds 30 on the money page or 20
        // on the materials page.
        QCOMPARE(grid->TextMatrix(1, 0), tab == 4 ? QStringLiteral("30") : QStringLiteral("20"));
        // The rename gives OK something to save, so the check below proves the saved company left
        // both document rows at 3.
        retype(*e, "txtCompanyName", "Alone Ltd");
        ok(*e)->click();
        QVERIFY(e->editResult().saved);
        QCOMPARE(scalar("select Quantity from MaterialAction where PKey=20").toDouble(), 3.0);
        QCOMPARE(scalar("select Amount from MonAccountAction where PKey=30").toDouble(), 3.0);
    }

    void newCompanySavedWhenAPageIsChosen()
    {
        auto e = open(0);
        retype(*e, "txtCompanyName", "Fresh");
        // On a new company, choosing a page saves the record first, so it gets a key at once.
        e->tabs()->setCurrentIndex(1); // Persons
        QVERIFY(e->recordKey() > 0);
        const QString where = QStringLiteral(" from Company where PKey=%1").arg(e->recordKey());
        QCOMPARE(scalar("select CompanyName" + where).toString(), QStringLiteral("Fresh"));
        QCOMPARE(scalar("select UserRecord" + where).toInt(), 0); // settled at once
        e->findChild<QPushButton *>("CancelButton")->click();     // "Save or don't save?" answered No
        QVERIFY(!e->editResult().saved);
        QCOMPARE(scalar("select count(*)" + where).toInt(), 0); // declined: taken out again
    }

    void nameRequiredBeforeAPageSaves()
    {
        auto e = open(0);
        // Page 4 is chosen with no name typed.
        e->tabs()->setCurrentIndex(4);
        QCOMPARE(m_prompter->lastText(), QStringLiteral("Company Name is empty!"));
        // The company was not saved: the key stays 0 and the table still holds the three seeded
        // companies.
        QCOMPARE(e->recordKey(), 0);
        QCOMPARE(scalar("select count(*) from Company").toInt(), 3);
        QVERIFY(e->findChild<EditGrid *>("EditGrid4")->Rows() == 2); // the page opens, empty
    }

    void parentGivesFullnameAndClearingRemovesIt()
    {
        auto e = open(4);
        // Alone starts without a parent, so this click turns the parent check on before cmdParent
        // picks Branch.
        child<QCheckBox>(*e, "chkParent")->click();
        m_picked = 2;
        child<QToolButton>(*e, "cmdParent")->click();
        ok(*e)->click();
        QVERIFY(e->editResult().saved);
        // The Fullname is the parent's Fullname, a colon, then the company's own name:
        // "Holding:Branch" + ":" + "Alone".
        QCOMPARE(scalar("select Fullname from Company where PKey=4").toString(), QStringLiteral("Holding:Branch:Alone"));
        QCOMPARE(scalar("select Parent from Company where PKey=4").toInt(), 2);

        auto again = open(4);
        // Clicking the check again drops the parent. The Fullname then falls back to the name
        // alone and Parent goes to 0.
        child<QCheckBox>(*again, "chkParent")->click();
        ok(*again)->click();
        QCOMPARE(scalar("select Fullname from Company where PKey=4").toString(), QStringLiteral("Alone"));
        QCOMPARE(scalar("select Parent from Company where PKey=4").toInt(), 0);
    }

    void noParentFromItsOwnFamily()
    {
        auto e = open(1);
        child<QCheckBox>(*e, "chkParent")->click();
        // Holding is offered first itself (1) and then its own child Branch (2). Each pick is
        // refused with its own message, in that order, and the parent box stays empty.
        for (qint64 candidate : {1, 2}) {
            m_picked = candidate;
            child<QToolButton>(*e, "cmdParent")->click();
            QVERIFY(child(*e, "txtParent")->text().isEmpty());
        }
        QCOMPARE(m_prompter->texts(),
                 (QStringList{"A company cannot be its own parent company.",
                              "This company belongs to the company you are editing; it cannot be its parent company."}));
    }

    void renameReachesTheChildren()
    {
        auto e = open(1);
        retype(*e, "txtCompanyName", "Group");
        ok(*e)->click();
        QVERIFY(e->editResult().saved);
        // Renaming Holding to Group rewrites its child's stored Fullname too.
        QCOMPARE(scalar("select Fullname from Company where PKey=2").toString(), QStringLiteral("Group:Branch"));
    }

    void shippingRememberedOnlyWhenItDiffers()
    {
        auto e = open(4);
        retype(*e, "txtBillingCity", "Oslo");
        retype(*e, "txtShippCity", "Oslo");
        retype(*e, "txtBillingCountry", "Norway");
        retype(*e, "txtShippCountry", "Sweden");
        // The non-number credit limit stops the first OK with a message before any of the other
        // boxes is saved.
        retype(*e, "txtCreditLimit", "abc");
        ok(*e)->click();
        QCOMPARE(m_prompter->lastText(), QStringLiteral("Credit Limit is not a number: \"abc\""));
        retype(*e, "txtCreditLimit", "1500");
        ok(*e)->click();
        QVERIFY(e->editResult().saved);
        QCOMPARE(scalar("select CreditLimit from Company where PKey=4").toDouble(), 1500.0);
        // Both city boxes hold Oslo, yet afcity.dat holds it once. The two countries differ, so
        // afcountry.dat holds both.
        QCOMPARE(fileLines("afcity.dat"), QStringList{"Oslo"});
        QCOMPARE(fileLines("afcountry.dat"), (QStringList{"Norway", "Sweden"}));
    }

    void newPersonFromThePersonsPageCarriesTheCompany()
    {
        // Registers a factory for Person records, so a double-click on the Persons page can open a
        // PersonEditor.
        EditorRegistry::registerEditor(RecordKind::Person, [](QWidget *parent) { return new PersonEditor(parent); });
        auto e = open(4);
        e->tabs()->setCurrentIndex(1);
        EditGrid *grid = e->findChild<EditGrid *>("EditGrid1");
        grid->setRow(grid->Rows() - 1); // the empty entry row: a new person
        bool saw = false;
        // Emitting DblClick blocks while the person editor runs modal. The zero timer fires inside
        // that dialog's event loop, fills the dialog and presses its OK; saw proves the timer ran.
        QTimer::singleShot(0, this, [&] {
            auto *person = qobject_cast<PersonEditor *>(QApplication::activeModalWidget());
            QVERIFY(person);
            saw = true;
            QCOMPARE(child(*person, "txtCompany")->text(), QStringLiteral("Alone"));
            retype(*person, "txtLastName", "Newman");
            child<QPushButton>(*person, "OKButton")->click();
        });
        emit grid->DblClick();
        QVERIFY(saw);
        // The new person is stored under company 4, the company being edited. The grid row then
        // shows the name, trimmed because the cell may carry padding, and the company editor now
        // has something to save.
        QCOMPARE(scalar("select CompanyKey from Person where LastName='Newman'").toInt(), 4);
        QCOMPARE(grid->TextMatrix(1, 1).trimmed(), QStringLiteral("Newman"));
        QVERIFY(ok(*e)->isEnabled());
    }
};

QTEST_MAIN(tst_CompanyEditor)
#include "tst_CompanyEditor.moc"
