// The person editor driven as a user would: completion in the remembered
// boxes, values remembered on Cancel, a birthday left empty, pages written
// back only when changed, bad numbers refused, read-only without the right.

#include "../../lists/ListTestDatabase.h"
#include "AccessibilityAudit.h"
#include "ScriptedPrompter.h"

#include "ui/editors/EditorPicker.h"
#include "ui/editors/company/CompanyEditor.h"
#include "ui/editors/person/PersonEditor.h"
#include "ui/editors/person/PersonJobsPage.h"
#include "core/editors/work/PendingWorkRows.h"
#include "ui/editors/EditorRegistry.h"
#include "ui/editors/RecordEditor.h"
#include "ui/reports/RecordSheetPairs.h"
#include "ui/widgets/CellEditor.h"
#include "ui/widgets/EditGrid.h"
#include "core/reports/CellDate.h"
#include "ui/widgets/DateBox.h"

#include <QAccessible>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace tess;

// Stands in for the document editor: remembers what it was asked to open.
class DocumentEditorStub : public QDialog, public RecordEditor
{
public:
    // Both start at -1, so a test can tell an editor that never loaded from one asked for key 0.
    static inline qint64 openedKey = -1;
    static inline qint64 openedSender = -1;
    DocumentEditorStub() : RecordEditor(RecordKind::Document) {}
    QDialog *editorWindow() override { return this; }
    // Records the requested key and the presets' personFrom. It then queues reject for the next
    // turn of the event loop, so the stub closes itself without input.
    void loadRecord() override
    {
        openedKey = m_request.key;
        openedSender = m_request.presets.personFrom;
        QTimer::singleShot(0, this, &QDialog::reject);
    }
};

class tst_PersonEditor : public QObject
{
    Q_OBJECT

    std::unique_ptr<ListTestDatabase> m_db;
    std::shared_ptr<ScriptedPrompter> m_prompter;
    // The installed picker's answer. 0 makes the picker hand back the current key, as a cancelled
    // pick would.
    qint64 m_picked = 0;

    // The company preset matters for a new person (key 0), where it fills the company box.
    std::unique_ptr<PersonEditor> open(qint64 key, qint64 company = 0)
    {
        auto e = std::make_unique<PersonEditor>();
        NewRecordPresets presets;
        presets.company = company;
        e->setRequest(EditRequest::ofKey(key, presets));
        e->loadRecord();
        e->show();
        return e;
    }
    static QLineEdit *box(PersonEditor &e, const char *name) { return e.findChild<QLineEdit *>(name); }
    static QPushButton *ok(PersonEditor &e) { return e.findChild<QPushButton *>("OKButton"); }
    // Select all, Delete, then type, so the text replaces whatever the box held.
    static void retype(PersonEditor &e, const char *name, const QString &text)
    {
        QLineEdit *b = box(e, name);
        b->selectAll();
        QTest::keyClick(b, Qt::Key_Delete);
        QTest::keyClicks(b, text);
    }
    QVariant scalar(const QString &sql) { return m_db->scalar(sql); }
    // Every name the window's accessibility tree holds, as a screen reader
    // would walk it.
    static QStringList accessibleNames(QWidget *window)
    {
        QStringList names;
        // Null nodes are skipped, and the depth cap of 64 stops the walk on a tree that nests too
        // deep.
        std::function<void(QAccessibleInterface *, int)> walk = [&](QAccessibleInterface *node, int depth) {
            if (!node || depth > 64)
                return;
            names << node->text(QAccessible::Name).trimmed();
            for (int i = 0; i < node->childCount(); ++i)
                walk(node->child(i), depth + 1);
        };
        walk(QAccessible::queryAccessibleInterface(window), 0);
        return names;
    }
    QString fileText(const QString &name)
    {
        QFile f(m_db->m_home.filePath(name));
        // A file that is absent or cannot be opened gives an empty string.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private slots:
    void init()
    {
        m_db = std::make_unique<ListTestDatabase>();
        m_prompter = std::make_shared<ScriptedPrompter>();
        Prompter::install(m_prompter);
        // afcity.dat in the test home holds the city list that the city box completes from.
        QFile city(m_db->m_home.filePath("afcity.dat"));
        QVERIFY(city.open(QIODevice::WriteOnly));
        city.write("London\nParis\n");
        city.close();
        m_db->exec("insert into Company (PKey, CompanyName, Fullname) values (4, 'Acme', 'Group:Acme')");
        m_db->exec("insert into Person (PKey, FirstName, LastName, Fullname, HourlyRate) "
                   "values (7, 'Ann', 'Cole', 'Ann Cole', 12.5)");
        m_db->exec("insert into MonAccount (PKey, AccountName, CurrencyName) values (1, 'Cash', 'USD')");
        // Payment 11 from Ann (7) has no company, an estimate of 10 and an actual of 20. The
        // payments page lists it as row 1.
        m_db->exec("insert into MonAccountAction (PKey, AccountKey, Person, Company, DateAct, EstAmount, Amount) "
                   "values (11, 1, 7, 0, '2026-02-01', 10, 20)");
        m_picked = 0;
        // Returns m_picked when a test has set one, else the current key, as if the pick were
        // cancelled.
        EditorPicker::instance() = [this](RecordKind, qint64 current, QWidget *, const QString &) {
            return m_picked > 0 ? m_picked : current;
        };
    }
    void cleanup()
    {
        // The picker, detail opener and prompter are global, so each is reset here to keep the
        // tests apart.
        EditorPicker::instance() = nullptr;
        PersonJobsPage::openDetail() = nullptr;
        Prompter::install(std::make_shared<ConsolePrompter>());
        m_db.reset();
    }

    // The blank row of "Documents from and to" starts a new document sent
    // by the person.
    void blankDocumentRowOpensANewDocumentFromThePerson()
    {
        // Document editors come from the registry. For this test only, the stub takes that place.
        EditorRegistry::registerEditor(RecordKind::Document, [](QWidget *parent) { auto *e = new DocumentEditorStub; e->setParent(parent, Qt::Dialog); return e; });
        auto e = open(7);
        e->tabs()->setCurrentIndex(2);
        EditGrid *grid = e->findChild<EditGrid *>("EditGrid2");
        // The last row of tab 2 is the blank one, and double-clicking it opens a document editor.
        grid->setRow(grid->Rows() - 1);
        emit grid->DblClick();
        // Unregistered before the checks, so a failing comparison cannot leave the stub registered
        // for later tests.
        EditorRegistry::unregisterEditor(RecordKind::Document);
        // Key 0 is a new document, and the presets name person 7 as its sender.
        QCOMPARE(DocumentEditorStub::openedKey, 0);
        QCOMPARE(DocumentEditorStub::openedSender, 7);
    }

    void loadsAndIsAccessible()
    {
        auto e = open(7);
        QCOMPARE(e->windowTitle(), QStringLiteral("Ann Cole - Person"));
        QCOMPARE(box(*e, "txtHourlyRate")->text(), QStringLiteral("12.50"));
        QVERIFY(!ok(*e)->isEnabled());
        const QStringList tabs = {"General", "Job  in projects", "Documents from and to", "Payments",
                                  "Assign documents", "Sent marketing documents"};
        for (int i = 0; i < tabs.size(); ++i) {
            QCOMPARE(e->tabs()->tabText(i), tabs.at(i));
            // Visiting each page builds it. OK must still be disabled afterwards.
            e->tabs()->setCurrentIndex(i);
        }
        QVERIFY(!ok(*e)->isEnabled()); // looking at pages changes nothing
        VERIFY_ACCESSIBLE(e.get());
    }

    // The further address lines have no label of their own; the printed
    // sheet still carries them.
    void sheetCarriesTheFurtherAddressLines()
    {
        m_db->exec("update Person set Street='1 Main St', Street2='Back yard', Street3='Gate 2', Phone2='PO Box 5' "
                   "where PKey=7");
        auto e = open(7);
        // collectSheetPairs gives caption/value pairs in print order.
        const QVector<SheetPair> pairs = collectSheetPairs(e->findChild<QWidget *>(QStringLiteral("FrameGeneral")));
        const int street = pairs.indexOf(SheetPair{QStringLiteral("Address"), QStringLiteral("1 Main St")});
        QVERIFY(street >= 0);
        // Each column of the editor is printed whole: the name column, then
        // the address block line after line.
        int at = street;
        for (const SheetPair &line : {SheetPair{QStringLiteral("Address line 2"), QStringLiteral("Back yard")},
                                      SheetPair{QStringLiteral("Address line 3"), QStringLiteral("Gate 2")},
                                      SheetPair{QStringLiteral("Address line 4"), QStringLiteral("PO Box 5")}})
            QVERIFY2(pairs.indexOf(line) == ++at, qPrintable(line.caption));
        QVERIFY(pairs.first().caption == QStringLiteral("Title"));
        int firstName = -1, webPage = -1;
        for (int i = 0; i < pairs.size(); ++i) {
            if (pairs[i].caption == QStringLiteral("First Name"))
                firstName = i;
            if (pairs[i].caption == QStringLiteral("Web page"))
                webPage = i;
        }
        // Title comes first and First Name second. Web page, from the name column, comes before
        // the address block.
        QVERIFY(firstName == 1 && webPage >= 0 && webPage < street);
    }

    void cityCompletesAndBackspaceCutsTheTail()
    {
        auto e = open(7);
        QLineEdit *city = box(*e, "txtCity");
        city->setFocus();
        // "lo" completes to London, with the untyped tail selected.
        QTest::keyClicks(city, "lo");
        QCOMPARE(city->text(), QStringLiteral("London"));
        QCOMPARE(city->selectedText(), QStringLiteral("ndon"));
        // Backspace cuts the completed tail together with the last typed letter, leaving one
        // letter.
        QTest::keyClick(city, Qt::Key_Backspace);
        QCOMPARE(city->text(), QStringLiteral("L")); // the first letter as the completion spelled it
        QTest::keyClicks(city, "o");
        QCOMPARE(city->text(), QStringLiteral("London")); // completion still works after the cut
        city->setCursorPosition(2);
        city->setSelection(2, 4);
        QTest::keyClick(city, Qt::Key_Delete);
        QCOMPARE(city->text(), QString());
    }

    void typedCityIsRememberedAfterCancel()
    {
        auto e = open(7);
        retype(*e, "txtCity", "Zagreb");
        e->findChild<QPushButton *>("CancelButton")->click(); // "Save or don't save?" answered No
        QCOMPARE(m_prompter->texts(), QStringList{"Save or don't save?"});
        // Though the person is not saved, the typed city is added to afcity.dat for later
        // completion.
        QVERIFY(fileText("afcity.dat").split('\n').contains("Zagreb"));
        QCOMPARE(scalar("select City from Person where PKey=7").toString(), QString());
    }

    void newPersonFromCompanyAndWithoutBirthday()
    {
        auto e = open(0, 4);
        QCOMPARE(e->windowTitle(), QStringLiteral("New - Person"));
        // The box shows company 4's Fullname, not its CompanyName.
        QCOMPARE(box(*e, "txtCompany")->text(), QStringLiteral("Group:Acme"));
        auto *birthday = e->findChild<DateBox *>("dtBirthday");
        QCOMPARE(birthday->text().trimmed(), QString());
        // A date typed and taken back with Delete leaves none either.
        birthday->setDate(QDate(1990, 5, 1));
        // Delete on a filled birthday clears it.
        QTest::keyClick(birthday, Qt::Key_Delete);
        QCOMPARE(birthday->text().trimmed(), QString());
        // Only the last name, with spaces around it. The stored Fullname is trimmed to "Dee".
        retype(*e, "txtLastName", " Dee ");
        ok(*e)->click();
        QVERIFY(e->editResult().saved);
        QVERIFY(e->recordKey() > 0);
        const QString where = QStringLiteral(" from Person where PKey=%1").arg(e->recordKey());
        QCOMPARE(scalar("select Fullname" + where).toString(), QStringLiteral("Dee"));
        // The preset company is stored both by key and by its full name.
        QCOMPARE(scalar("select CompanyKey" + where).toInt(), 4);
        QCOMPARE(scalar("select Company" + where).toString(), QStringLiteral("Group:Acme"));
        // An empty birthday box stores null, not a date.
        QVERIFY(scalar("select Birthday" + where).isNull());
        QCOMPARE(scalar("select UserRecord" + where).toInt(), 1); // who entered it: the logged-in user
    }

    // The birthday typed as a person types it (a whole date into the blank
    // box or over the selected one, or the box cleared), then OK pressed
    // with the mouse: exactly that is stored, or OK refuses naming the box
    // and the stored birthday stays.
    void typedBirthday_data()
    {
        QTest::addColumn<QString>("stored"); // the birthday before; empty: none
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("expected"); // invalid: none stored
        QTest::addColumn<QString>("refused");
        QTest::newRow("blank box") << "" << "20 Dec 1990" << QDate(1990, 12, 20) << "";
        QTest::newRow("over a birthday") << "1970-01-02" << "20 Dec 1990" << QDate(1990, 12, 20) << "";
        QTest::newRow("over a birthday, March") << "1970-01-02" << "15 Mar 1985" << QDate(1985, 3, 15) << "";
        // cellDateText gives the short form the grids use. Typed into the box, it must give the
        // same date.
        QTest::newRow("short format") << "1970-01-02" << cellDateText(QDate(1985, 3, 15)) << QDate(1985, 3, 15) << "";
        QTest::newRow("cleared") << "1970-01-02" << "" << QDate() << "";
        // A misspelt month is refused, and the stored 2 Jan 1970 stays.
        QTest::newRow("no date") << "1970-01-02" << "20 Dex 1990" << QDate(1970, 1, 2)
                                 << "Birthday: \"20 Dex 1990\" is not a date.";
        // A date without a year is refused too, and the blank birthday stays null.
        QTest::newRow("half a date") << "" << "20 Dec" << QDate() << "Birthday: \"20 Dec\" is not a date.";
    }
    void typedBirthday()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(QDate, expected);
        QFETCH(QString, refused);
        if (!stored.isEmpty())
            m_db->exec(QStringLiteral("update Person set Birthday='%1 00:00:00' where PKey=7").arg(stored));
        auto e = open(7);
        e->activateWindow();
        // Waits until the window is active, so focus and key clicks reach the box as they would
        // for a user.
        QVERIFY(QTest::qWaitForWindowActive(e.get()));
        auto *birthday = e->findChild<DateBox *>("dtBirthday");
        birthday->setFocus();
        // Ctrl+A selects the whole box, so the typed text replaces any date. For the "cleared"
        // row, Backspace then empties it.
        QTest::keyClick(birthday, Qt::Key_A, Qt::ControlModifier);
        if (typed.isEmpty())
            QTest::keyClick(birthday, Qt::Key_Backspace);
        QTest::keyClicks(birthday, typed);
        // Any typing counts as a change and must enable OK.
        QVERIFY(ok(*e)->isEnabled());
        QTest::mouseClick(ok(*e), Qt::LeftButton);
        QCOMPARE(e->editResult().saved, refused.isEmpty());
        if (!refused.isEmpty()) {
            QVERIFY2(m_prompter->texts().join('|').contains(refused), qPrintable(m_prompter->texts().join('|')));
            // On refusal the box keeps exactly the text that was typed.
            QCOMPARE(birthday->text(), typed);
        }
        const QVariant now = scalar("select Birthday from Person where PKey=7");
        // A null column reads as an invalid QDate, matching the rows that expect no birthday.
        QCOMPARE(now.isNull() ? QDate() : now.toDateTime().date(), expected);
    }

    void storedPersonWithoutBirthdayKeepsNone()
    {
        auto e = open(7);
        // Ann has no stored birthday, so the box starts blank. A save through another field must
        // leave it null.
        QCOMPARE(e->findChild<DateBox *>("dtBirthday")->text().trimmed(), QString());
        retype(*e, "txtJobTitle", "Clerk");
        ok(*e)->click();
        QVERIFY(e->editResult().saved);
        QVERIFY(scalar("select Birthday from Person where PKey=7").isNull());
        QCOMPARE(scalar("select JobTitle from Person where PKey=7").toString(), QStringLiteral("Clerk"));
    }

    // Every caption of the payments page, and its dates, are read whole on
    // this desktop's font (the widths were designed for a smaller one).
    void paymentCaptionsAndDatesAreNotCut()
    {
        auto e = open(7);
        e->tabs()->setCurrentIndex(3);
        auto *view = e->findChild<EditGrid *>("EditGrid3")->findChild<QTableView *>();
        QVERIFY(view);
        // Header captions are measured in the header font made bold.
        QFont bold = view->horizontalHeader()->font();
        bold.setBold(true);
        const QFontMetrics header(bold), cells(view->font());
        for (int c = 0; c < view->model()->columnCount(); ++c) {
            // Hidden columns need not fit.
            if (view->isColumnHidden(c))
                continue;
            const QString caption = view->model()->headerData(c, Qt::Horizontal).toString();
            QVERIFY2(view->columnWidth(c) >= header.horizontalAdvance(caption), qPrintable(caption));
            const QString first = view->model()->index(0, c).data().toString();
            // Each visible caption must fit its column. Only the Date column must also fit its
            // first row's value.
            QVERIFY2(view->columnWidth(c) >= cells.horizontalAdvance(first) || caption != QLatin1String("Date"),
                     qPrintable(first));
        }
    }

    void paymentsUntouchedWhenOnlyGeneralChanged()
    {
        auto e = open(7);
        e->tabs()->setCurrentIndex(3);
        EditGrid *grid = e->findChild<EditGrid *>("EditGrid3");
        QCOMPARE(grid->TextMatrix(1, 0), QStringLiteral("11"));
        e->tabs()->setCurrentIndex(0);
        retype(*e, "txtFirstName", "Anna");
        ok(*e)->click();
        QVERIFY(e->editResult().saved);
        // Payment 11's UserRecord stays null, showing the row was not rewritten when only the
        // general page changed.
        QVERIFY(scalar("select UserRecord from MonAccountAction where PKey=11").isNull());
        // Fullname is rebuilt from the first and last names.
        QCOMPARE(scalar("select Fullname from Person where PKey=7").toString(), QStringLiteral("Anna Cole"));
    }

    void badNumbersAreRefused()
    {
        auto e = open(7);
        retype(*e, "txtHourlyRate", "12,x");
        ok(*e)->click();
        QVERIFY(!e->editResult().saved);
        QCOMPARE(m_prompter->lastText(), QStringLiteral("Hourly rate is not a number: \"12,x\""));
        // The refused save writes nothing.
        QCOMPARE(scalar("select HourlyRate from Person where PKey=7").toDouble(), 12.5);

        // A payment whose amount is no number: the row is named, nothing stored.
        retype(*e, "txtHourlyRate", "14");
        e->tabs()->setCurrentIndex(3);
        EditGrid *grid = e->findChild<EditGrid *>("EditGrid3");
        // Column 5 of row 1 is the actual amount. CellChanged is sent as a cell editor would send
        // it.
        grid->setTextMatrix(1, 5, QStringLiteral("lots"));
        emit grid->CellChanged(5, 1);
        ok(*e)->click();
        QVERIFY(!e->editResult().saved);
        QCOMPARE(m_prompter->lastText(), QStringLiteral("Act.Amount in row 1 is not a number: \"lots\""));
        // The payment's refusal also holds back the general page, so the 14 typed before is not
        // stored.
        QCOMPARE(scalar("select HourlyRate from Person where PKey=7").toDouble(), 12.5);
        grid->setTextMatrix(1, 5, QStringLiteral("30"));
        ok(*e)->click();
        // With a number in the cell, the payment and the hourly rate are stored in the same save.
        QVERIFY(e->editResult().saved);
        QCOMPARE(scalar("select Amount from MonAccountAction where PKey=11").toDouble(), 30.0);
        QCOMPARE(scalar("select HourlyRate from Person where PKey=7").toDouble(), 14.0);
    }

    // A payment of a document: an edit is undone at once and the user told,
    // as on the task's and account's grids; OK writes nothing of it.
    void documentPaymentRefusesEdits()
    {
        m_db->exec("insert into Document (PKey, DocumentName) values (5, 'Invoice')");
        // Payment 10 of Ann belongs to document 5 and shows as row 2, after payment 11.
        m_db->exec("insert into MonAccountAction (PKey, AccountKey, DocumentKey, Person, Company, DateAct, EstAmount, "
                   "Amount) values (10, 1, 5, 7, 0, '2026-03-01', 0, 40)");
        auto e = open(7);
        e->tabs()->setCurrentIndex(3);
        EditGrid *grid = e->findChild<EditGrid *>("EditGrid3");
        QCOMPARE(grid->TextMatrix(2, 0), QStringLiteral("10"));
        grid->setTextMatrix(2, 5, QStringLiteral("99"));
        emit grid->CellChanged(5, 2);
        QCOMPARE(m_prompter->lastText(), QStringLiteral("This record from document. You can not edit this field."));
        // The edit is undone at once, and the amount is back to 40.
        QCOMPARE(grid->TextMatrix(2, 5), QStringLiteral("40"));
        grid->setTextMatrix(1, 5, QStringLiteral("30")); // the person's own payment
        emit grid->CellChanged(5, 1);
        ok(*e)->click();
        QVERIFY(e->editResult().saved);
        // The document's payment keeps 40 while the person's own payment takes the new 30.
        QCOMPARE(scalar("select Amount from MonAccountAction where PKey=10").toDouble(), 40.0);
        QCOMPARE(scalar("select Amount from MonAccountAction where PKey=11").toDouble(), 30.0);
    }

    void missingNameKeepsTheWindow()
    {
        auto e = open(0);
        retype(*e, "txtCity", "Paris");
        // Typing the city alone is a change and enables OK.
        QVERIFY(ok(*e)->isEnabled());
        ok(*e)->click();
        // Refused for lack of a name: OK is disabled again, the window stays open with focus on
        // the first name, and only Ann's row exists.
        QCOMPARE(m_prompter->lastText(), QStringLiteral("You should enter Person Name"));
        QVERIFY(!ok(*e)->isEnabled());
        QVERIFY(e->isVisible());
        QCOMPARE(e->focusWidget(), box(*e, "txtFirstName"));
        QCOMPARE(scalar("select count(*) from Person").toInt(), 1);
    }

    void jobsThroughTheDetailRows()
    {
        m_db->exec("insert into Project (PKey, ProjectName) values (1, 'Build')");
        m_db->exec("insert into Task (PKey, TskName, Project) values (3, 'Walls', 1)");
        m_db->exec("insert into Task (PKey, TskName, Project) values (5, 'Roof', 1)");
        // Ann plans 8 hours on Walls (task 3) at estimate rate 10, as PersonJob 40.
        m_db->exec("insert into PersonJob (PKey, PersonKey, TaskKey, Company, DateFrom, DateTo, JobHours, EstJobHours, "
                   "EstRate) values (40, 7, 3, 0, '2026-01-05', '2026-01-06', 0, 8, 10)");
        // The detail dialog as a user fills it: 6 hours at 20 on the roof.
        WorkDetailDialog::Request asked;
        // Records the request and answers with one row, 6 hours at 20 on 2 Feb 2026. The row goes
        // into the pending rows and the totals are returned.
        PersonJobsPage::openDetail() = [&](PendingWorkRows &pending, DataGateway &, const WorkDetailDialog::Request &r,
                                           QWidget *, QPoint) {
            asked = r;
            WorkRow row;
            row.from = row.to = QDateTime(QDate(2026, 2, 2), QTime(0, 0));
            row.quantity = 6;
            row.rate = 20;
            pending.set(r.kind).replace(r.task, r.other, {row});
            return WorkDetailDialog::Result{true, 6, 20};
        };
        auto e = open(7);
        e->tabs()->setCurrentIndex(1);
        EditGrid *grid = e->findChild<EditGrid *>("EditGrid1");
        QCOMPARE(grid->TextMatrix(1, 1), QStringLiteral("Build:Walls"));
        // Column 4 shows the estimate rate with two decimals.
        QCOMPARE(grid->TextMatrix(1, 4), QStringLiteral("10.00"));
        QCOMPARE(grid->Rows(), 3); // header, Walls, the entry row

        m_picked = 3; // Walls again
        // AddClick on column 1 of row 2, the entry row.
        emit grid->AddClick(1, 2, 0, 0);
        QCOMPARE(m_prompter->lastText(), QStringLiteral("This task is present already"));
        // On refusal the current row moves back to the existing Walls line, and the entry row
        // stays empty.
        QCOMPARE(grid->Row(), 1);
        QVERIFY(grid->TextMatrix(2, 0).isEmpty());

        m_picked = 5;
        emit grid->AddClick(1, 2, 0, 0);
        QCOMPARE(grid->TextMatrix(2, 1), QStringLiteral("Build:Roof"));
        QCOMPARE(grid->Rows(), 4);
        // Column 3 of the Roof line is the actual hours, so the request is JobActual with `other`
        // set to the person key 7.
        emit grid->ActionClick(3, 2, 0, 0);
        QCOMPARE(asked.caption, QStringLiteral("Actual job for Build:Roof"));
        QCOMPARE(asked.kind, WorkRowKind::JobActual);
        QCOMPARE(asked.other, 7);
        QCOMPARE(grid->TextMatrix(2, 3), QStringLiteral("6"));
        QCOMPARE(grid->TextMatrix(2, 5), QStringLiteral("20.00"));

        emit grid->DeleteClick(1, 1, 0, 0); // Walls taken off: its planned hours go
        QVERIFY(ok(*e)->isEnabled());
        ok(*e)->click();
        QVERIFY(e->editResult().saved);
        // PersonJob 40 for Walls is removed on save.
        QCOMPARE(scalar("select count(*) from PersonJob where TaskKey=3").toInt(), 0);
        // Roof's line is stored with the dialog's 6 hours and actual rate 20.
        QCOMPARE(scalar("select JobHours from PersonJob where TaskKey=5 and PersonKey=7").toDouble(), 6.0);
        QCOMPARE(scalar("select ActRate from PersonJob where TaskKey=5 and PersonKey=7").toDouble(), 20.0);
    }

    void readOnlyWithoutTheRight()
    {
        m_db->m_user.status = 1;
        m_db->m_rights = Rights::all();
        // All rights except PersonEdit.
        m_db->m_rights.set(Rights::PersonEdit, false);
        auto e = open(7);
        QVERIFY(box(*e, "txtFirstName")->isReadOnly());
        QVERIFY(box(*e, "txtCity")->isReadOnly());
        // Keys typed into a read-only box change nothing, so OK stays disabled.
        QTest::keyClicks(box(*e, "txtFirstName"), "X");
        QVERIFY(!ok(*e)->isEnabled());
        e->tabs()->setCurrentIndex(3);
        QVERIFY(e->findChild<EditGrid *>("EditGrid3")->CellLocked());
        // Closing without saving writes nothing, and the first name stays Ann.
        e->reject();
        QVERIFY(!e->editResult().saved);
        QCOMPARE(scalar("select FirstName from Person where PKey=7").toString(), QStringLiteral("Ann"));
    }

    // A page guarded by a right is not built for a user without it: no tab,
    // no grid, nothing an assistive tool can reach, read or activate, on any
    // page the user opens; with the right it is there and filled.
    void rightGuardedPagesAreNotBuilt_data()
    {
        QTest::addColumn<bool>("company"); // the company editor, else the person editor
        QTest::addColumn<int>("right");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("rowKey");
        QTest::addColumn<bool>("granted");
        // Each page is tried with the right granted and refused, in both the person and company
        // editors: four rows.
        for (const bool granted : {true, false}) {
            const char *how = granted ? "granted" : "refused";
            QTest::addRow("person payments, %s", how) << false << int(Rights::AccountShow) << "Payments" << "EditGrid3"
                                                      << "11" << granted;
            QTest::addRow("company money, %s", how) << true << int(Rights::AccountShow) << "Money transactions"
                                                    << "EditGrid4" << "12" << granted;
        }
    }
    void rightGuardedPagesAreNotBuilt()
    {
        QFETCH(bool, company);
        QFETCH(int, right);
        QFETCH(QString, caption);
        QFETCH(QString, grid);
        QFETCH(QString, rowKey);
        QFETCH(bool, granted);
        // Payment 12 belongs to company 4 and is the first row of the company's money grid.
        m_db->exec("insert into MonAccountAction (PKey, AccountKey, Person, Company, DateAct, EstAmount, Amount) "
                   "values (12, 1, 0, 4, '2026-02-02', -500, -500)");
        m_db->m_user.status = 1;
        m_db->m_rights = Rights::all();
        m_db->m_rights.set(Rights::Right(right), granted);
        std::unique_ptr<RelatedRowsEditor> e;
        if (company)
            e = std::make_unique<CompanyEditor>();
        else
            e = std::make_unique<PersonEditor>();
        e->setRequest(EditRequest::ofKey(company ? 4 : 7));
        e->loadRecord();
        e->show();
        // Waits for the window to be on screen before reading its tabs and its accessibility tree.
        QVERIFY(QTest::qWaitForWindowExposed(e.get()));

        QStringList captions;
        for (int i = 0; i < e->tabs()->count(); ++i)
            captions << e->tabs()->tabText(i);
        QCOMPARE(captions.contains(caption), granted);
        // Checked before and after visiting every tab, since visiting a page builds it.
        QCOMPARE(accessibleNames(e.get()).contains(caption), granted);
        for (int i = 0; i < e->tabs()->count(); ++i)
            e->tabs()->setCurrentIndex(i);
        EditGrid *rows = e->findChild<EditGrid *>(grid);
        // Without the right the grid is never created at all.
        QCOMPARE(rows != nullptr, granted);
        if (rows)
            QCOMPARE(rows->TextMatrix(1, 0), rowKey);
        QCOMPARE(accessibleNames(e.get()).contains(caption), granted);
        e->tabs()->setCurrentIndex(0);
        // The record still saves, and leaves the money it could not see alone.
        auto *name = e->findChild<QLineEdit *>(company ? "txtCompanyName" : "txtFirstName");
        // The name is typed over so the record has a change to save.
        name->selectAll();
        QTest::keyClicks(name, "Renamed");
        e->findChild<QPushButton *>("OKButton")->click();
        QVERIFY2(e->editResult().saved, qPrintable(m_prompter->texts().join('|')));
        // Both payments survive the save, whether or not their page was built.
        QCOMPARE(scalar("select count(*) from MonAccountAction where PKey in (11, 12)").toInt(), 2);
    }
};

QTEST_MAIN(tst_PersonEditor)
#include "tst_PersonEditor.moc"
