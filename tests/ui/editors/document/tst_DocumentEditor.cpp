/*
 * Drives DocumentEditor through its widgets against a ListTestDatabase. A ScriptedPrompter catches
 * messages and DocumentEditorHooks stand in for the record picker and the mail window. init seeds
 * companies 5 and 6, person 15, material 30 and two documents; document 2 is an order to company 6
 * with one material row of -5. Each test opens an editor with setRequest, loadRecord and show,
 * changes it through keys, clicks or emitted grid signals, and checks the stored rows with scalar
 * queries. cleanup resets the hooks and reinstalls the console prompter before dropping the
 * database.
 */
#include "../../lists/ListTestDatabase.h"
#include "AccessibilityAudit.h"
#include "ScriptedPrompter.h"

#include "core/app/login/Rights.h"
#include "ui/editors/document/DocumentEditor.h"
#include "ui/editors/document/DocumentEditorHooks.h"
#include "core/reports/CellDate.h"
#include "ui/widgets/CellEditor.h"
#include "ui/widgets/EditGrid.h"
#include "ui/widgets/DateBox.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace tess;

class tst_DocumentEditor : public QObject
{
    Q_OBJECT

    std::unique_ptr<ListTestDatabase> m_db;
    std::shared_ptr<ScriptedPrompter> m_prompter;
    QList<qint64> m_picks; // keys the picker hands back, in turn

    // The presets only fill a new document's fields; the tests pass them with key 0.
    std::unique_ptr<DocumentEditor> open(qint64 key, const NewRecordPresets &presets = {})
    {
        auto e = std::make_unique<DocumentEditor>();
        e->setRequest(EditRequest::ofKey(key, presets));
        e->loadRecord();
        e->show();
        return e;
    }
    // Stops the whole run with the missing widget's name, rather than letting a null pointer fail
    // later without saying which widget it was.
    template <typename T> static T *child(DocumentEditor &e, const char *name)
    {
        T *w = e.findChild<T *>(QString::fromLatin1(name));
        if (!w)
            qFatal("no %s", name);
        return w;
    }
    // Selects all and presses Delete before typing, so the typed text replaces the box's content
    // through key events.
    static void type(DocumentEditor &e, const char *name, const QString &text)
    {
        auto *box = child<QLineEdit>(e, name);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }
    static QPushButton *ok(DocumentEditor &e) { return child<QPushButton>(e, "OKButton"); }
    QVariant scalar(const QString &sql) { return m_db->scalar(sql); }
    // Chooses the page by its widget's object name, so the tests do not depend on tab positions.
    static void showPage(DocumentEditor &e, const char *page)
    {
        auto *tabs = child<QTabWidget>(e, "TabStrip1");
        tabs->setCurrentWidget(child<QWidget>(e, page));
    }

private slots:
    void init()
    {
        m_db = std::make_unique<ListTestDatabase>();
        m_prompter = std::make_shared<ScriptedPrompter>();
        Prompter::install(m_prompter);
        m_db->exec("insert into Company (PKey, CompanyName) values (5, 'Acme')");
        m_db->exec("insert into Company (PKey, CompanyName, FullName) values (6, 'Brick', 'Brick Ltd')");
        m_db->exec("insert into Person (PKey, FirstName, MiddleName, LastName) values (15, 'Ann', 'B', 'Lee')");
        m_db->exec("insert into Material (PKey, MaterialName, MUnit, Cost) values (30, 'Bolt', 'pcs', 2.5)");
        // The doubled quote is SQL for one apostrophe. The stored name "O'Brien letter" is what
        // the apostrophe cases of nameChecks compare against.
        m_db->exec("insert into Document (PKey, DocumentName, Status) values (1, 'O''Brien letter', 1)");
        // Document 2 goes to company 6 with TypeMatOp 2. Its material row, key 50, stores -5 in
        // both quantities.
        m_db->exec("insert into Document (PKey, DocumentName, Status, CompanyTo, TypeMatOp) values (2, 'Order 7', 1, 6, 2)");
        m_db->exec("insert into MaterialAction (PKey, MaterialKey, Company, DocumentKey, Quantity, EstQuantity, Price, "
                   "EstPrice) values (50, 30, 6, 2, -5, -5, 2.5, 2.5)");
        m_picks.clear();
        // Hands back the keys queued in m_picks, one per call, and the current key once the queue
        // is empty, as if the user cancelled.
        DocumentEditorHooks::instance().pick = [this](RecordKind, qint64 current, QWidget *, const QString &) {
            return m_picks.isEmpty() ? current : m_picks.takeFirst();
        };
    }
    void cleanup()
    {
        DocumentEditorHooks::instance() = {};
        Prompter::install(std::make_shared<ConsolePrompter>());
        m_db.reset();
    }

    void newDocumentSavedWithStatusAndPresets()
    {
        NewRecordPresets presets;
        presets.companyFrom = 5;
        presets.personFrom = 15;
        auto e = open(0, presets);
        // A new document has an empty name, so the title is just the separator and " - Document".
        QCOMPARE(e->windowTitle(), QStringLiteral(" - Document"));
        QCOMPARE(child<QLineEdit>(*e, "txtCompanyFrom")->text(), QStringLiteral("Acme"));
        // Person names here are built from first, middle and last name.
        QCOMPARE(child<QLineEdit>(*e, "txtPersonFrom")->text(), QStringLiteral("Ann B Lee"));
        QVERIFY(!ok(*e)->isEnabled());
        VERIFY_ACCESSIBLE(e.get());
        // The "..." link buttons are announced by the box they fill.
        for (const char *name : {"cmdPersonFrom", "cmdCompanyFrom", "cmdPersonTo", "cmdCompanyTo", "cmdProject",
                                 "cmdTask", "cmdDocument"}) {
            const QString spoken = accessibility::accessibleName(child<QToolButton>(*e, name));
            // "Choose " is 7 characters, so a size above 8 means at least two characters of the
            // filled box's name follow it.
            QVERIFY2(spoken.startsWith(QStringLiteral("Choose ")) && spoken.size() > 8, qPrintable(spoken));
        }
        type(*e, "txtDocumentName", QStringLiteral("Invoice 1"));
        QCOMPARE(e->windowTitle(), QStringLiteral("Invoice 1 - Document"));
        QVERIFY(ok(*e)->isEnabled());
        ok(*e)->click();
        QVERIFY2(e->editResult().saved, qPrintable(m_prompter->texts().join('|')));
        const qint64 key = e->recordKey();
        QVERIFY(key > 2);
        // The saved document has Status 1 and UserRecord 1, and the preset sender is stored as
        // CompanyFrom.
        QCOMPARE(scalar(QStringLiteral("select Status from Document where PKey=%1").arg(key)).toInt(), 1);
        QCOMPARE(scalar(QStringLiteral("select CompanyFrom from Document where PKey=%1").arg(key)).toInt(), 5);
        QCOMPARE(scalar(QStringLiteral("select UserRecord from Document where PKey=%1").arg(key)).toInt(), 1);
        // Nobody set a record or reply date: none is stored.
        QVERIFY(scalar(QStringLiteral("select DateRepl from Document where PKey=%1").arg(key)).isNull());
        QVERIFY(scalar(QStringLiteral("select DateRec from Document where PKey=%1").arg(key)).isNull());
        QVERIFY(!scalar(QStringLiteral("select DateCreate from Document where PKey=%1").arg(key)).isNull());
    }

    void nameChecks_data()
    {
        // An empty message column means the save must succeed.
        QTest::addColumn<qint64>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        // A name of only spaces counts as empty.
        QTest::newRow("empty") << qint64(0) << QStringLiteral("   ") << QStringLiteral("Document Name is empty!");
        QTest::newRow("new, apostrophe, taken") << qint64(0) << QStringLiteral("O'Brien letter")
                                                << QStringLiteral("You have this Documant Name already. Use another name");
        QTest::newRow("new, apostrophe, free") << qint64(0) << QStringLiteral("O'Hara letter") << QString();
        QTest::newRow("rename to a taken name") << qint64(2) << QStringLiteral("O'Brien letter")
                                                << QStringLiteral("You have this Documant Name already. Use another name");
        // Document 1 keeps its own name; matching itself is not a clash.
        QTest::newRow("keeping its own name") << qint64(1) << QStringLiteral("O'Brien letter") << QString();
    }
    void nameChecks()
    {
        QFETCH(qint64, key);
        QFETCH(QString, name);
        QFETCH(QString, message);
        auto e = open(key);
        type(*e, "txtDocumentName", name);
        ok(*e)->click();
        if (message.isEmpty()) {
            QVERIFY2(e->editResult().saved, qPrintable(m_prompter->texts().join('|')));
            // The apostrophe is doubled so the name can sit inside the SQL literal. Exactly one
            // document must then carry it.
            QCOMPARE(scalar(QStringLiteral("select count(*) from Document where DocumentName='%1'")
                                .arg(QString(name).replace('\'', "''")))
                         .toInt(),
                     1);
            return;
        }
        QCOMPARE(m_prompter->texts(), QStringList{message});
        QVERIFY(!e->editResult().saved);
        QVERIFY(e->isVisible());
        QCOMPARE(e->focusWidget(), child<QLineEdit>(*e, "txtDocumentName"));
        // A refused save leaves only the two seeded documents.
        QCOMPARE(scalar("select count(*) from Document").toInt(), 2);
    }

    // Imported e-mails often share a subject: such a document still saves.
    // The three dates typed as a person types them: each stores what was
    // typed, a cleared reply date stores none, and a text that is no date
    // is refused by the box's name with nothing stored.
    void typedDates()
    {
        // Stored dates are set first, so the test can see that the refused save below leaves them
        // unchanged.
        m_db->exec("update Document set DateCreate='2024-01-02 00:00:00', DateRepl='2024-01-09 00:00:00' where PKey=1");
        auto e = open(1);
        // The date boxes take keys only in an active window, so the test waits for activation
        // before typing.
        e->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(e.get()));
        // Ctrl+A and Backspace clear whatever the box shows, whatever its format, before the new
        // text is typed.
        const auto retype = [&](const char *name, const QString &text) {
            auto *box = child<DateBox>(*e, name);
            box->setFocus();
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(box, Qt::Key_Backspace);
            QTest::keyClicks(box, text);
        };
        retype("dtDateRec", QStringLiteral("5 Feb 24"));
        // February 2024 has 29 days, so 2024-02-30 is not a date and must be refused.
        retype("dtDateCreate", QStringLiteral("2024-02-30"));
        retype("dtDateRepl", QString());
        QTest::mouseClick(ok(*e), Qt::LeftButton);
        QVERIFY2(m_prompter->texts().join('|').contains("Date create: \"2024-02-30\" is not a date."),
                 qPrintable(m_prompter->texts().join('|')));
        // The refusal comes before any write: DateCreate still holds 2 January and DateRec is
        // still empty, although a valid date was typed into it.
        QCOMPARE(scalar("select DateCreate from Document where PKey=1").toDateTime().date(), QDate(2024, 1, 2));
        QVERIFY(scalar("select DateRec from Document where PKey=1").isNull());
        // Once the one bad date is retyped, the same OK saves all three boxes.
        retype("dtDateCreate", QStringLiteral("3 Feb 2024"));
        QTest::mouseClick(ok(*e), Qt::LeftButton);
        QVERIFY(e->editResult().saved);
        QCOMPARE(scalar("select DateCreate from Document where PKey=1").toDateTime().date(), QDate(2024, 2, 3));
        QCOMPARE(scalar("select DateRec from Document where PKey=1").toDateTime().date(), QDate(2024, 2, 5));
        QVERIFY(scalar("select DateRepl from Document where PKey=1").isNull());
    }

    void sharedNameKeepsSaving()
    {
        // Document 3 takes document 2's name "Order 7". Changing only its subject must still save,
        // so a name another document shares does not block a save.
        m_db->exec("insert into Document (PKey, DocumentName, Status) values (3, 'Order 7', 1)");
        auto e = open(3);
        type(*e, "txtSubject", QStringLiteral("Re: order"));
        ok(*e)->click();
        QVERIFY2(e->editResult().saved, qPrintable(m_prompter->texts().join('|')));
        QCOMPARE(scalar("select Subject from Document where PKey=3").toString(), QStringLiteral("Re: order"));
    }

    // A mailing records its recipients against the document: a new one is
    // saved before the mailing window opens, or the window does not open.
    void mailingSavesANewDocumentFirst()
    {
        QList<qint64> mailed;
        // Records the document key of each mailing and returns a default MailResult.
        DocumentEditorHooks::instance().sendEmail = [&mailed](const MailRequest &r, QWidget *) {
            mailed << r.documentKey;
            return MailResult{};
        };
        auto e = open(0);
        child<QPushButton>(*e, "cmdEmail")->click();
        // The empty name stops the save, and the mail hook is never called.
        QCOMPARE(m_prompter->texts(), QStringList{"Document Name is empty!"});
        QVERIFY(mailed.isEmpty());
        type(*e, "txtDocumentName", QStringLiteral("Spring prices"));
        child<QPushButton>(*e, "cmdEmail")->click();
        QCOMPARE(mailed.size(), 1);
        // The hook received the key of the newly saved document, the same one the editor now
        // holds.
        QVERIFY(mailed.first() > 2);
        QCOMPARE(mailed.first(), e->recordKey());
        QCOMPARE(scalar(QStringLiteral("select DocumentName from Document where PKey=%1").arg(mailed.first())).toString(),
                 QStringLiteral("Spring prices"));
    }

    void newDocumentHasEmptyOrdersAndNoGridWithoutParties()
    {
        auto e = open(0);
        for (const char *name : {"EditGrid3", "EditGrid4"}) {
            // Each order grid on a new document has one data row whose cells are blank or 0.
            const QVector<QStringList> rows = child<EditGrid>(*e, name)->dataRows();
            QCOMPARE(rows.size(), 1);
            for (const QString &cell : rows.first())
                QVERIFY2(cell.isEmpty() || cell == QLatin1String("0"), qPrintable(cell));
        }
        showPage(*e, "material");
        // With neither sender nor recipient there is no order kind to choose, and the material
        // grid stays hidden.
        QCOMPARE(child<QComboBox>(*e, "Combo1")->count(), 0);
        QVERIFY(!child<EditGrid>(*e, "EditGrid3")->isVisible());
        // A sender makes the kind "From ..." and the grid appear.
        m_picks = {5};
        showPage(*e, "general");
        child<QToolButton>(*e, "cmdCompanyFrom")->click();
        showPage(*e, "material");
        QCOMPARE(child<QComboBox>(*e, "Combo1")->count(), 1);
        // The kind's text is "From " plus the sender's name, with a trailing space.
        QCOMPARE(child<QComboBox>(*e, "Combo1")->currentText(), QStringLiteral("From Acme "));
        QVERIFY(child<EditGrid>(*e, "EditGrid3")->isVisible());
    }

    // Stored -5 to the recipient reads 5; choosing "From" stores +5 with
    // the sender on the row.
    void shipmentShownPositiveAndKindChangeRewrites()
    {
        auto e = open(2);
        auto *grid = child<EditGrid>(*e, "EditGrid3");
        // Row 50 is stored as -5 to the recipient and shows as 5 in both quantity columns; column
        // 5 is the one named Actual.
        QCOMPARE(grid->TextMatrix(1, 5), QStringLiteral("5"));
        QCOMPARE(grid->TextMatrix(1, 4), QStringLiteral("5"));
        m_picks = {5};
        child<QToolButton>(*e, "cmdCompanyFrom")->click();
        showPage(*e, "material");
        auto *kinds = child<QComboBox>(*e, "Combo1");
        // Choosing sender 5 adds a second kind. The current one is still 2, the stored TypeMatOp.
        QCOMPARE(kinds->count(), 2);
        QCOMPARE(kinds->currentData().toInt(), 2);
        kinds->setCurrentIndex(kinds->findData(1));
        // setCurrentIndex does not emit activated in Qt, so the signal is sent by hand as a user's
        // choice would send it.
        emit kinds->activated(kinds->currentIndex());
        ok(*e)->click();
        QVERIFY2(e->editResult().saved, qPrintable(m_prompter->texts().join('|')));
        // After the switch to kind 1, row 50 stores +5 with the sender, company 5, and the
        // document stores TypeMatOp 1.
        QCOMPARE(scalar("select Quantity from MaterialAction where PKey=50").toDouble(), 5.0);
        QCOMPARE(scalar("select Company from MaterialAction where PKey=50").toInt(), 5);
        QCOMPARE(scalar("select TypeMatOp from Document where PKey=2").toInt(), 1);
    }

    void materialPickedAndSavedNegatedForRecipient()
    {
        auto e = open(2);
        auto *grid = child<EditGrid>(*e, "EditGrid3");
        m_picks = {30};
        // AddClick takes column 2 and row 2, the entry row below row 50. The queued pick is
        // material 30.
        emit grid->AddClick(2, 2, 0, 0); // the entry row
        QCOMPARE(grid->TextMatrix(2, 2), QStringLiteral("Bolt"));
        // The price is filled from the material's Cost of 2.5.
        QCOMPARE(grid->TextMatrix(2, 6), QStringLiteral("2.5"));
        grid->setTextMatrix(2, 5, QStringLiteral("3"));
        ok(*e)->click();
        QVERIFY2(e->editResult().saved, qPrintable(m_prompter->texts().join('|')));
        QCOMPARE(scalar("select count(*) from MaterialAction where DocumentKey=2").toInt(), 2);
        // The typed 3 is stored as -3 against company 6, the recipient, as in row 50. Row 50
        // itself keeps -5.
        QCOMPARE(scalar("select Quantity from MaterialAction where DocumentKey=2 and PKey<>50").toDouble(), -3.0);
        QCOMPARE(scalar("select Company from MaterialAction where DocumentKey=2 and PKey<>50").toInt(), 6);
        QCOMPARE(scalar("select Quantity from MaterialAction where PKey=50").toDouble(), -5.0);
    }

    void notANumberRefusedAndNothingStored()
    {
        auto e = open(2);
        auto *grid = child<EditGrid>(*e, "EditGrid3");
        grid->setTextMatrix(1, 5, QStringLiteral("five"));
        // CellChanged takes the column first, then the row.
        emit grid->CellChanged(5, 1);
        type(*e, "txtSubject", QStringLiteral("changed"));
        ok(*e)->click();
        QVERIFY(!e->editResult().saved);
        // The message names the grid, the row, the value and the column heading.
        QCOMPARE(m_prompter->texts(),
                 QStringList{QStringLiteral("Material order, row 1: \"five\" in Actual is not a number.")});
        QCOMPARE(grid->TextMatrix(1, 5), QStringLiteral("five"));
        // The grid's cursor is moved onto the bad cell, row 1 and column 5.
        QCOMPARE(grid->Row(), 1);
        QCOMPARE(grid->Col(), 5);
        // Nothing is stored: neither the typed subject nor any change to row 50.
        QVERIFY(scalar("select Subject from Document where PKey=2").isNull());
        QCOMPARE(scalar("select Quantity from MaterialAction where PKey=50").toDouble(), -5.0);
    }

    void orderWithoutAnyPartyRefused()
    {
        auto e = open(2);
        auto *recipient = child<QLineEdit>(*e, "txtCompanyTo");
        recipient->clear();
        // Emitting editingFinished stands in for leaving the cleared box, which drops the
        // recipient.
        emit recipient->editingFinished();
        showPage(*e, "material");
        QCOMPARE(child<QComboBox>(*e, "Combo1")->count(), 0);
        QVERIFY(child<EditGrid>(*e, "EditGrid3")->isVisible()); // its rows can still be removed
        ok(*e)->click();
        QVERIFY(!e->editResult().saved);
        // The order still has rows but no party, so OK is refused and the stored recipient stays
        // 6.
        QVERIFY(m_prompter->lastText().startsWith(QStringLiteral("The material order has rows")));
        QCOMPARE(scalar("select CompanyTo from Document where PKey=2").toInt(), 6);
    }

    void sendEmailPassesExistingFilesAndAppendsHistory()
    {
        QTemporaryDir dir;
        const QString there = dir.filePath(QStringLiteral("offer.pdf"));
        QFile f(there);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // Two files are linked to document 1, and only offer.pdf exists on disk.
        m_db->exec(QStringLiteral("insert into DocumentFiles (DocumentKey, FileLocation) values (1, '%1')").arg(there));
        m_db->exec(QStringLiteral("insert into DocumentFiles (DocumentKey, FileLocation) values (1, '%1')")
                       .arg(dir.filePath(QStringLiteral("gone.pdf"))));
        // PersonTo 15 and the stored subject, notes and Attachments text feed the mail request and
        // the history below.
        m_db->exec("update Document set Attachments='first sending', Subject='Offer', Notes='Dear Sir', PersonTo=15 "
                   "where PKey=1");
        MailRequest seen;
        DocumentEditorHooks::instance().sendEmail = [&](const MailRequest &r, QWidget *) {
            seen = r;
            return MailResult{true, QStringLiteral("sent to Ann")};
        };
        auto e = open(1);
        QVERIFY(child<QPushButton>(*e, "cmdEmail")->isEnabled());
        child<QPushButton>(*e, "cmdEmail")->click();
        // Only the file that exists is passed on; gone.pdf is left out.
        QCOMPARE(seen.attachments, QStringList{there});
        QCOMPARE(seen.documentKey, 1);
        QCOMPARE(seen.subject, QStringLiteral("Offer"));
        QCOMPARE(seen.body, QStringLiteral("Dear Sir"));
        QCOMPARE(seen.personTo, 15);
        // The history holds the stored Attachments text, then a newline and the text MailResult
        // returned.
        QCOMPARE(child<QPlainTextEdit>(*e, "txtHistory")->toPlainText(), QStringLiteral("first sending\nsent to Ann"));
        // The appended history counts as an edit, so OK is enabled and saves the joined text.
        QVERIFY(ok(*e)->isEnabled());
        ok(*e)->click();
        QVERIFY(e->editResult().saved);
        QCOMPARE(scalar("select Attachments from Document where PKey=1").toString(),
                 QStringLiteral("first sending\nsent to Ann"));
    }

    void sendEmailDisabledWithoutMailWindow()
    {
        auto e = open(1);
        // init sets only the pick hook, so sendEmail is empty here and the mail button starts
        // disabled.
        QVERIFY(!child<QPushButton>(*e, "cmdEmail")->isEnabled());
    }

    void missingAttachmentSaysSo()
    {
        m_db->exec("insert into DocumentFiles (DocumentKey, FileLocation) values (1, '/nonexistent/tessarine/gone.pdf')");
        auto e = open(1);
        showPage(*e, "files");
        auto *grid = child<EditGrid>(*e, "EditGrid1");
        // Row 1 is the one file row, whose path does not exist.
        grid->setRow(1);
        emit grid->DblClick();
        QCOMPARE(m_prompter->texts(),
                 QStringList{QStringLiteral("The file \"/nonexistent/tessarine/gone.pdf\" does not exist (any more).")});
    }

    void parentCannotBeADescendant()
    {
        // Document 3 is a child of document 2.
        m_db->exec("insert into Document (PKey, DocumentName, ParentD) values (3, 'Reply', 2)");
        auto e = open(2);
        // The picker offers 2 (the document itself), then 3 (its child), then 1. The first two
        // picks are refused with one message each, and the third is accepted.
        m_picks = {2, 3, 1};
        auto *button = child<QToolButton>(*e, "cmdDocument");
        button->click();
        button->click();
        QCOMPARE(m_prompter->texts().size(), 2);
        QVERIFY(child<QLineEdit>(*e, "txtParentDocument")->text().isEmpty());
        button->click();
        // The parent box shows the picked document's name followed by " from ".
        QVERIFY(child<QLineEdit>(*e, "txtParentDocument")->text().startsWith(QStringLiteral("O'Brien letter from ")));
    }

    void readOnlyWithoutEditRight()
    {
        // The user gets every right except DocumentEdit.
        m_db->m_user.status = 1;
        m_db->m_rights = Rights::all();
        m_db->m_rights.set(Rights::DocumentEdit, false);
        auto e = open(1);
        e->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(e.get()));
        QVERIFY(child<QLineEdit>(*e, "txtDocumentName")->isReadOnly());
        QVERIFY(!ok(*e)->isEnabled());
        QVERIFY(child<EditGrid>(*e, "EditGrid1")->CellLocked());
        QVERIFY(!child<QToolButton>(*e, "cmdCompanyFrom")->isEnabled());
        // Printing needs no edit right and stays enabled.
        QVERIFY(child<QPushButton>(*e, "cmdPrint")->isEnabled());
        // accept() called directly closes the window without saving, and the stored name is
        // unchanged.
        e->accept();
        QVERIFY(!e->editResult().saved);
        QVERIFY(!e->isVisible());
        QCOMPARE(scalar("select DocumentName from Document where PKey=1").toString(), QStringLiteral("O'Brien letter"));
    }

    void accountPickedAtItsLatestRate()
    {
        m_db->exec("update Document set CompanyFrom=5 where PKey=1");
        m_db->exec("insert into MonAccount (PKey, AccountName, CurrencyName) values (40, 'Bank', 'EUR')");
        // Account 40's one movement, at rate 1.25, is the rate the pick should bring.
        m_db->exec("insert into MonAccountAction (AccountKey, DateAct, Amount, CurrRate) values "
                   "(40, '2025-01-01 00:00:00', 10, 1.25)");
        auto e = open(1);
        auto *grid = child<EditGrid>(*e, "EditGrid4");
        m_picks = {40};
        // Column 2 of row 1, the entry row of the empty money grid.
        emit grid->AddClick(2, 1, 0, 0);
        QCOMPARE(grid->TextMatrix(1, 2), QStringLiteral("Bank"));
        QCOMPARE(grid->TextMatrix(1, 3), QStringLiteral("EUR"));
        QCOMPARE(grid->TextMatrix(1, 6), QStringLiteral("1.25"));
        // Three rows: the header, the filled row and a new entry row.
        QCOMPARE(grid->Rows(), 3); // a new entry row
        grid->setTextMatrix(1, 5, QStringLiteral("-20"));
        ok(*e)->click();
        QVERIFY2(e->editResult().saved, qPrintable(m_prompter->texts().join('|')));
        // The typed -20 is stored as typed, with the document's sender, company 5, and the
        // account's rate.
        QCOMPARE(scalar("select Amount from MonAccountAction where DocumentKey=1").toDouble(), -20.0);
        QCOMPARE(scalar("select Company from MonAccountAction where DocumentKey=1").toInt(), 5);
        QCOMPARE(scalar("select CurrRate from MonAccountAction where DocumentKey=1").toDouble(), 1.25);
    }

    void printsCardAndOrder_data()
    {
        // Each row names the page shown when Print is clicked.
        QTest::addColumn<QString>("page");
        QTest::newRow("card") << QStringLiteral("general");
        QTest::newRow("material order") << QStringLiteral("material");
        QTest::newRow("files") << QStringLiteral("files");
    }
    void printsCardAndOrder()
    {
        QFETCH(QString, page);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("doc.pdf"));
        auto e = open(2);
        // Sends the print to a PDF file in a temporary folder instead of a printer.
        e->setPrintDestination(ReportDestination::pdf(pdf));
        showPage(*e, page.toLatin1().constData());
        child<QPushButton>(*e, "cmdPrint")->click();
        QVERIFY2(m_prompter->texts().isEmpty(), qPrintable(m_prompter->texts().join('|')));
        // A file with content proves something was printed, and no message may have been shown.
        QVERIFY(QFileInfo(pdf).size() > 0);
    }

    void taskBringsItsProjectAndEnterOpensSenderPicker()
    {
        m_db->exec("insert into Project (PKey, ProjectName) values (70, 'House')");
        m_db->exec("insert into Task (PKey, TskName, Project) values (9, 'Wall', 70)");
        auto e = open(1);
        QStringList asked;
        // Replaces init's picker with one that also records each request's record kind and section
        // text.
        DocumentEditorHooks::instance().pick = [&](RecordKind kind, qint64 current, QWidget *, const QString &section) {
            asked << recordKindName(kind) + QLatin1Char('/') + section;
            return m_picks.isEmpty() ? current : m_picks.takeFirst();
        };
        m_picks = {9};
        child<QToolButton>(*e, "cmdTask")->click();
        QCOMPARE(child<QLineEdit>(*e, "txtTask")->text(), QStringLiteral("Wall"));
        // Picking task 9 also fills its project, 70, without a second pick.
        QCOMPARE(child<QLineEdit>(*e, "txtProject")->text(), QStringLiteral("House"));
        m_picks = {15};
        // Return in the sender box opens the person picker, which hands back the queued 15.
        QTest::keyClick(child<QLineEdit>(*e, "txtPersonFrom"), Qt::Key_Return);
        QCOMPARE(child<QLineEdit>(*e, "txtPersonFrom")->text(), QStringLiteral("Ann B Lee"));
        // Only two picks were asked for, so the project was never picked on its own.
        QCOMPARE(asked, (QStringList{QStringLiteral("Task/ProjectListM"), QStringLiteral("Person/PersonListM")}));
        ok(*e)->click();
        QVERIFY(e->editResult().saved);
        QCOMPARE(scalar("select ProjectKey from Document where PKey=1").toInt(), 70);
        QCOMPARE(scalar("select TaskKey from Document where PKey=1").toInt(), 9);
        QCOMPARE(scalar("select PersonFrom from Document where PKey=1").toInt(), 15);
    }

    void assignedPersonOnceWithDatesAndStatus()
    {
        auto e = open(1);
        showPage(*e, "assign");
        auto *grid = child<EditGrid>(*e, "EditGrid2");
        // Person 15 is queued twice, so the second AddClick offers the same person again.
        m_picks = {15, 15};
        // Column 1 of row 1. The row gets the person's name, today's date and tomorrow's date.
        emit grid->AddClick(1, 1, 0, 0);
        QCOMPARE(grid->TextMatrix(1, 1), QStringLiteral("Ann B Lee"));
        QCOMPARE(grid->TextMatrix(1, 2), cellDateText(QDate::currentDate()));
        QCOMPARE(grid->TextMatrix(1, 3), cellDateText(QDate::currentDate().addDays(1)));
        // The same person on row 2 is refused with a message, and the row stays empty.
        emit grid->AddClick(1, 2, 0, 0);
        QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("This person is present already")});
        QVERIFY(grid->TextMatrix(2, 1).isEmpty());
        // ActionClick on column 6 of row 1 shows the status list.
        emit grid->ActionClick(6, 1, 0, 0);
        auto *list = child<QListWidget>(*e, "List1");
        QVERIFY(list->isVisible());
        list->setCurrentRow(1);
        // setCurrentRow does not emit itemDoubleClicked, so the double-click is sent by hand to
        // choose the status.
        emit list->itemDoubleClicked(list->currentItem());
        QCOMPARE(grid->TextMatrix(1, 6), list->item(1)->text());
        ok(*e)->click();
        QVERIFY2(e->editResult().saved, qPrintable(m_prompter->texts().join('|')));
        QCOMPARE(scalar("select PersonKey from DocumentAssign where DocumentKey=1").toInt(), 15);
        // The stored status is the chosen item's UserRole value, while the grid cell shows the
        // item's text.
        QCOMPARE(scalar("select Status from DocumentAssign where DocumentKey=1").toInt(),
                 list->item(1)->data(Qt::UserRole).toInt());
    }

    void childDocumentsListed()
    {
        m_db->exec("insert into Document (PKey, DocumentName, ParentD) values (3, 'Reply', 2)");
        auto e = open(2);
        auto *grid = child<EditGrid>(*e, "EditGrid5");
        // Document 3, whose ParentD is 2, appears in document 2's child list, and that grid cannot
        // be edited.
        QCOMPARE(grid->TextMatrix(1, 1), QStringLiteral("Reply"));
        QVERIFY(grid->CellLocked());
    }
};

QTEST_MAIN(tst_DocumentEditor)
#include "tst_DocumentEditor.moc"
