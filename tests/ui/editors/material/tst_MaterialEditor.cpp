// The material editor: fields and whole-number price steps, stock on hand
// from the movements (recomputed when saving), movements with companies
// stored by key, a document's movements left alone, task lines, and the
// read-only window without the right.

#include "../money/EditorFixture.h"
#include "AccessibilityAudit.h"

#include "ui/editors/material/MaterialEditor.h"
#include "ui/editors/material/MaterialMovementsPage.h"
#include "ui/editors/material/MaterialTaskPage.h"
#include "ui/editors/money/DocumentRowGuard.h"
#include "ui/widgets/CellEditor.h"
#include "ui/widgets/EditGrid.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace tess;

class tst_MaterialEditor : public QObject
{
    Q_OBJECT

    EditorFixture f;

    // Key 0 opens a new, empty material. Any other key loads that Material row, loaded and shown
    // as EditorFixture::open does.
    static std::unique_ptr<MaterialEditor> open(qint64 key) { return EditorFixture::open<MaterialEditor>(key); }
    static QLineEdit *box(MaterialEditor &e, const char *name) { return EditorFixture::box(e, name); }
    static void type(MaterialEditor &e, const char *name, const QString &text) { EditorFixture::type(e, name, text); }
    static QPushButton *ok(MaterialEditor &e) { return e.findChild<QPushButton *>("cmdOK"); }
    // Shows the page first by switching TabStrip1, then returns its grid. Index 1 gives the task
    // page's grid and any other index gives the movements page's grid, so callers pass 2 for
    // movements.
    static EditGrid *tab(MaterialEditor &e, int index)
    {
        e.findChild<QTabWidget *>("TabStrip1")->setCurrentIndex(index);
        return index == 1 ? e.taskPage()->grid() : e.movementsPage()->grid();
    }
    // Not static, because the picker's answer is held in the fixture's `picked`.
    void pick(EditGrid *grid, int row, int col, qint64 key) { f.pick(grid, row, col, key); }
    static void edit(EditGrid *grid, int row, int col, const QString &text) { EditorFixture::edit(grid, row, col, text); }
    QVariant scalar(const QString &sql) { return f.scalar(sql); }

private slots:
    void init()
    {
        // Each test gets a new database and a recording prompter. cleanup's tearDown puts back the
        // global picker and prompter.
        f.setUp();
        f.db->exec("insert into Company (PKey, CompanyName, FullName) values (5, 'Acme', ''), (6, 'Beta', 'Beta Inc')");
        f.db->exec("insert into Document (PKey, DocumentName) values (9, 'Order 9')");
        // Nails (key 3) stores OnHand 999, far from what its movements add up to, so the tests can
        // tell a stored value from a computed one. Vendor 6 is Beta, and the vendor box shows its
        // FullName.
        f.db->exec("insert into Material (PKey, MaterialName, MUnit, Cost, SalesPrice, Vendor, OnHand) "
                   "values (3, 'Nails', 'kg', 12.34, 20, 6, 999), (4, 'Glue', 'l', 1, 2, 0, 0)");
        // Keys 1 to 3 of Nails have TaskKey 0 and belong on the movements page: keys 1 and 2 are
        // free, and key 3 is tied to document 9. Key 4 is a use in task 12 (Roof) and shows on the
        // task page. The actual quantities 10 + 4 + 7 - 2 give the 19 on hand.
        f.db->exec("insert into MaterialAction (PKey, MaterialKey, TaskKey, DateAct, EstQuantity, Quantity, "
                   "EstPrice, Price, Company, DocumentKey) values "
                   "(1, 3, 0, '2024-01-01', 10, 10, 2, 2, 5, 0), "
                   "(2, 3, 0, '2024-02-01', 4, 4, 1, 1, 5, 0), "
                   "(3, 3, 0, '2024-03-01', 7, 7, 1, 1, 5, 9), "
                   "(4, 3, 12, '2024-03-02', -1, -2, 1, 1, 0, 0)");
        f.db->exec("insert into Project (PKey, ProjectName) values (1, 'Build')");
        f.db->exec("insert into Task (PKey, TskName, Project) values (12, 'Roof', 1), (13, 'Wall', 1)");
    }
    void cleanup()
    {
        f.tearDown();
    }

    void showsTheMaterial()
    {
        auto e = open(3);
        QCOMPARE(e->windowTitle(), QStringLiteral("Nails - Material"));
        QCOMPARE(box(*e, "txtCost")->text(), QStringLiteral("12.34"));
        QCOMPARE(box(*e, "txtVendor")->text(), QStringLiteral("Beta Inc"));
        QCOMPARE(box(*e, "txtOnHand")->text(), QStringLiteral("19")); // movements, not the stored 999
        // Nothing is edited yet, so OK starts disabled.
        QVERIFY(!ok(*e)->isEnabled());
        VERIFY_ACCESSIBLE(e.get());
        // The up button steps the cost to the next whole number, so 12.34 becomes 13.00. Being a
        // change, it enables OK.
        e->findChild<QToolButton *>("CostUp")->click();
        QCOMPARE(box(*e, "txtCost")->text(), QStringLiteral("13.00"));
        QVERIFY(ok(*e)->isEnabled());
        EditGrid *moves = tab(*e, 2);
        QCOMPARE(moves->TextMatrix(1, 0), QStringLiteral("3")); // newest first
        QCOMPARE(moves->TextMatrix(1, 9), QStringLiteral("Order 9"));
        // Header, the three movements without a task (keys 3, 2, 1) and the blank entry row make
        // 5. Key 4 belongs to a task and is not listed here.
        QCOMPARE(moves->Rows(), 5);
        EditGrid *tasks = tab(*e, 1);
        // Row 1 of the task page is task 12, named project:task. Its actual quantity shows as 2
        // though stored as -2, at price 1.00.
        QCOMPARE(tasks->TextMatrix(1, 1), QStringLiteral("Build:Roof"));
        QCOMPARE(tasks->TextMatrix(1, 4), QStringLiteral("2"));
        QCOMPARE(tasks->TextMatrix(1, 6), QStringLiteral("1.00"));
        VERIFY_ACCESSIBLE(e.get());
    }

    void materialIdEditEnablesOk()
    {
        auto e = open(3);
        type(*e, "txtMaterialID", "N-1");
        QVERIFY(ok(*e)->isEnabled());
        ok(*e)->click();
        QVERIFY(e->editResult().saved);
        QCOMPARE(scalar("select MaterialID from Material where PKey=3").toString(), QStringLiteral("N-1"));
        // Saving rewrites OnHand from the movements, so the stored 999 becomes 19 even though only
        // the ID was edited.
        QCOMPARE(scalar("select OnHand from Material where PKey=3").toDouble(), 19.0);
    }

    void newMaterialWithoutMovements()
    {
        auto e = open(0);
        QCOMPARE(e->windowTitle(), QStringLiteral("New - Material"));
        // A new material has no movements and shows an empty on-hand box, not 0. Saving stores 0
        // (checked at 118).
        QCOMPARE(box(*e, "txtOnHand")->text(), QString());
        type(*e, "txtMUnit", "pcs");
        // With only the unit filled in, OK refuses, names the missing field and puts focus on its
        // box.
        ok(*e)->click();
        QCOMPARE(f.prompter->texts(), QStringList{"You should enter Material Name"});
        QCOMPARE(e->focusWidget(), box(*e, "txtMaterialName"));
        type(*e, "txtMaterialName", "Screws");
        // A cost that does not parse is refused before anything is written, and the message quotes
        // the typed text.
        type(*e, "txtCost", "1,5x");
        ok(*e)->click();
        QVERIFY2(f.prompter->lastText().startsWith("\"Cost\": \"1,5x\" is not a number."), qPrintable(f.prompter->lastText()));
        QVERIFY(!e->editResult().saved);
        type(*e, "txtCost", "1.5");
        ok(*e)->click();
        QVERIFY2(e->editResult().saved, qPrintable(f.prompter->texts().join('|')));
        const int key = int(e->recordKey());
        QCOMPARE(scalar(QString("select OnHand from Material where PKey=%1").arg(key)).toDouble(), 0.0);
        QCOMPARE(scalar(QString("select Cost from Material where PKey=%1").arg(key)).toDouble(), 1.5);
    }

    // A company picked for the entry row starts both prices at the cost and
    // both quantities at 0; a zero row is not stored; a deleted row goes;
    // the document's row ignores the buttons and keeps its link; On Hand is
    // recomputed.
    void movementsStoredByKey()
    {
        auto e = open(3);
        EditGrid *grid = tab(*e, 2);
        // The last row is the blank entry row, row 4 here.
        const int entry = grid->Rows() - 1;
        pick(grid, entry, 2, 5);
        QCOMPARE(grid->TextMatrix(entry, 2), QStringLiteral("Acme"));
        QCOMPARE(grid->TextMatrix(entry, 3), QStringLiteral("0"));
        QCOMPARE(grid->TextMatrix(entry, 4), QStringLiteral("0"));
        QCOMPARE(grid->TextMatrix(entry, 5), QStringLiteral("12.34"));
        QCOMPARE(grid->TextMatrix(entry, 6), QStringLiteral("12.34"));
        // Filling the entry row adds a new blank row below it, so the count grows by one.
        QCOMPARE(grid->Rows(), entry + 2);
        // A second new row for Beta with actual quantity 5. Its price stays at the cost 12.34
        // (checked at 162). The Acme row above keeps zero quantities and so must not be stored
        // (checked at 158).
        pick(grid, entry + 1, 2, 6);
        edit(grid, entry + 1, 4, "5");

        pick(grid, 1, 2, 6); // the document's row
        emit grid->DeleteClick(2, 1, 0, 0);
        edit(grid, 1, 4, "70");
        // A pick, a delete and an edit on the document's row each show the guard message once,
        // three in all, and none of them changes the row.
        QCOMPARE(f.prompter->texts(), QStringList(3, DocumentRowGuard::message()));
        QCOMPARE(grid->TextMatrix(1, 2), QStringLiteral("Acme"));
        QCOMPARE(grid->TextMatrix(1, 4), QStringLiteral("7"));

        // Row 2 holds key 2. Deleting it clears its key cell, and the row is removed from the
        // table on save.
        QCOMPARE(grid->TextMatrix(2, 0), QStringLiteral("2"));
        emit grid->DeleteClick(2, 2, 0, 0);
        QCOMPARE(grid->TextMatrix(2, 0), QString());
        // Row 3 is key 1, whose actual quantity is raised from 10 to 11.
        edit(grid, 3, 4, "11");
        ok(*e)->click();
        QVERIFY2(e->editResult().saved, qPrintable(f.prompter->texts().join('|')));
        QCOMPARE(scalar("select count(*) from MaterialAction where PKey=2").toInt(), 0);
        QCOMPARE(scalar("select Quantity from MaterialAction where PKey=1").toDouble(), 11.0);
        QCOMPARE(scalar("select DocumentKey from MaterialAction where PKey=3").toInt(), 9);
        QCOMPARE(scalar("select Quantity from MaterialAction where PKey=3").toDouble(), 7.0);
        QCOMPARE(scalar("select count(*) from MaterialAction where MaterialKey=3 and Company=5 and TaskKey=0 "
                        "and DocumentKey=0 and PKey > 4")
                     .toInt(),
                 0);
        QCOMPARE(scalar("select count(*) from MaterialAction where MaterialKey=3 and Company=6 and Quantity=5 "
                        "and Price=12.34")
                     .toInt(),
                 1);
        // Key 1's 11, the document's 7, the new 5 and the task use's -2 make 21. Key 2's 4 is
        // gone.
        QCOMPARE(scalar("select OnHand from Material where PKey=3").toDouble(), 11.0 + 7 + 5 - 2);
    }

    // Movements an order import left without a TaskKey (null): shown, and
    // saved with the others; the document's among them stays its own.
    void movementsWithoutTaskKey()
    {
        // Keys 2 and 3 get a null TaskKey and must still be listed on the movements page beside
        // key 1.
        f.db->exec("update MaterialAction set TaskKey = NULL where PKey in (2, 3)");
        auto e = open(3);
        EditGrid *grid = tab(*e, 2);
        QCOMPARE(grid->TextMatrix(2, 0), QStringLiteral("2"));
        edit(grid, 2, 4, "6");
        // Row 1 is still the document's key 3, so this edit is refused with the guard message.
        edit(grid, 1, 4, "70");
        QCOMPARE(f.prompter->lastText(), DocumentRowGuard::message());
        ok(*e)->click();
        QVERIFY2(e->editResult().saved, qPrintable(f.prompter->texts().join('|')));
        QCOMPARE(scalar("select Quantity from MaterialAction where PKey=2").toDouble(), 6.0);
        QCOMPARE(scalar("select Quantity from MaterialAction where PKey=3").toDouble(), 7.0);
    }

    void movementWithBadQuantityIsRefused()
    {
        auto e = open(3);
        EditGrid *grid = tab(*e, 2);
        // Column 3 (the estimate) of row 2 is given text that is no number.
        edit(grid, 2, 3, "lots");
        ok(*e)->click();
        QVERIFY(!e->editResult().saved);
        QVERIFY2(f.prompter->lastText().startsWith("Row 2, column \"Estimate\": \"lots\" is not a number."),
                 qPrintable(f.prompter->lastText()));
        // A refused save writes nothing, so key 2 keeps its estimate of 4.
        QCOMPARE(scalar("select EstQuantity from MaterialAction where PKey=2").toDouble(), 4.0);
    }

    void duplicateTaskLine()
    {
        auto e = open(3);
        EditGrid *grid = tab(*e, 1);
        // Header, Roof and the entry row.
        QCOMPARE(grid->Rows(), 3);
        // Roof (12) is picked again on the entry row. It is refused with one message.
        pick(grid, 2, 1, 12);
        QCOMPARE(f.prompter->texts(), QStringList{MaterialTaskPage::presentAlready()});
        // The current row moves to the existing Roof line, and the entry row stays empty.
        QCOMPARE(grid->Row(), 1);
        QCOMPARE(grid->TextMatrix(2, 0), QString());
        pick(grid, 2, 1, 13);
        QCOMPARE(grid->TextMatrix(2, 1), QStringLiteral("Build:Wall"));
        // A new task line starts with estimate 0, adds an entry row and enables OK.
        QCOMPARE(grid->TextMatrix(2, 3), QStringLiteral("0"));
        QCOMPARE(grid->Rows(), 4);
        QVERIFY(ok(*e)->isEnabled());
    }

    // Replacing Roof by Wall drops every stored use of the material in Roof
    // on OK; the detail dialog's rows for Wall are stored with it.
    void taskLinesThroughTheDetailDialog()
    {
        QVector<WorkDetailDialog::Request> asked;
        MaterialTaskPage::detailOpener() = [&](PendingWorkRows &pending, DataGateway &, const WorkDetailDialog::Request &r,
                                               QWidget *, const QPoint &) {
            asked << r;
            WorkRow row;
            row.from = r.start;
            row.quantity = 5;
            row.rate = 2.5;
            pending.set(r.kind).replace(r.task, r.other, {row});
            return WorkDetailDialog::Result{true, 5, 2.5};
        };
        // Wall's start and delivery dates become the request's range (checked at 240).
        f.db->exec("update Task set StartDate='2024-05-06', DeliveryDate='2024-05-09' where PKey=13");
        auto e = open(3);
        EditGrid *grid = tab(*e, 1);
        // Roof's line in row 1 is replaced by Wall.
        f.pick(grid, 1, 1, 13);
        QCOMPARE(grid->TextMatrix(1, 1), QStringLiteral("Build:Wall"));
        // Column 4 is the actual quantity, so the request is of kind MaterialActual for task 13
        // and material 3.
        emit grid->ActionClick(4, 1, 0, 0);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].kind, WorkRowKind::MaterialActual);
        QCOMPARE(asked[0].caption, QStringLiteral("Actual material for Build:Wall"));
        QCOMPARE(asked[0].task, 13);
        QCOMPARE(asked[0].other, 3);
        QCOMPARE(asked[0].start.date(), QDate(2024, 5, 6));
        QCOMPARE(asked[0].end.date(), QDate(2024, 5, 9));
        QCOMPARE(grid->TextMatrix(1, 4), QStringLiteral("5"));
        QCOMPARE(grid->TextMatrix(1, 6), QStringLiteral("2.50"));
        // The actual total is quantity times price: 5 * 2.5 = 12.50.
        QCOMPARE(grid->actualTotalBox()->text(), QStringLiteral("12.50"));
        ok(*e)->click();
        QVERIFY2(e->editResult().saved, qPrintable(f.prompter->texts().join('|')));
        // Roof's stored use, key 4, is removed. Wall's use is stored with quantity -5, a use
        // lowering the stock.
        QCOMPARE(scalar("select count(*) from MaterialAction where PKey=4").toInt(), 0);
        QCOMPARE(scalar("select count(*) from MaterialAction where TaskKey=13 and MaterialKey=3 and Quantity=-5 "
                        "and Price=2.5")
                     .toInt(),
                 1);
        // On hand is the 21 of the three task-free movements minus Wall's 5, which is 16. Roof's
        // -2 no longer counts.
        QCOMPARE(scalar("select OnHand from Material where PKey=3").toDouble(), 21.0 - 5);
        // The opener is global, so the real one is put back before the next part.
        MaterialTaskPage::detailOpener() = &WorkDetailDialog::open;

        // A material not saved yet has no use in tasks to enter.
        auto fresh = open(0);
        EditGrid *freshGrid = tab(*fresh, 1);
        f.pick(freshGrid, 1, 1, 13);
        // The count staying at 1 proves that clicking a task line of an unsaved material never
        // calls the opener.
        MaterialTaskPage::detailOpener() = [&](auto &, auto &, const auto &r, auto *, const auto &) {
            asked << r;
            return WorkDetailDialog::Result{};
        };
        // Column 3 is the estimate column of the Wall line.
        emit freshGrid->ActionClick(3, 1, 0, 0);
        QCOMPARE(asked.size(), 1);
        MaterialTaskPage::detailOpener() = &WorkDetailDialog::open;
    }

    void readOnlyWithoutTheRight()
    {
        // Without MaterialEdit, the boxes are read-only and the buttons disabled. An edit does not
        // enable OK, both grids are locked, and save() refuses.
        f.db->m_rights.set(Rights::MaterialEdit, false);
        auto e = open(3);
        QVERIFY(box(*e, "txtMaterialName")->isReadOnly());
        QVERIFY(!e->findChild<QToolButton *>("CostUp")->isEnabled());
        QVERIFY(!e->findChild<QToolButton *>("cmdVendor")->isEnabled());
        // textEdited is emitted directly, because keys typed into a read-only box would not
        // produce it.
        emit box(*e, "txtMaterialName")->textEdited("x");
        QVERIFY(!ok(*e)->isEnabled());
        QVERIFY(tab(*e, 2)->CellLocked());
        QVERIFY(tab(*e, 1)->CellLocked());
        QVERIFY(!e->save());
    }
};

QTEST_MAIN(tst_MaterialEditor)
#include "tst_MaterialEditor.moc"
