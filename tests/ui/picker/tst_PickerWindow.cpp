/*
 * Exercises PickerWindow as a record chooser over a list database seeded in init(). The tests
 * cover which group node and row it opens on, how Select, Enter, double-click, cancel and closing
 * decide chosenKey(), and how find and New move the list to a record's group. They also check how
 * size and position are read, applied and saved. The modal editor is a static hook that tests
 * replace and cleanup() clears, and prompts are captured by a scripted prompter.
 */
#include "../lists/ListTestDatabase.h"
#include "ScriptedPrompter.h"

#include "core/app/settings/Settings.h"
#include "core/lists/GroupMode.h"
#include "ui/lists/ListTableModel.h"
#include "ui/lists/ListWindow.h"
#include "ui/lists/picker/PickerWindow.h"

#include <QComboBox>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace tess;

class tst_PickerWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<ListTestDatabase> m_db;
    std::shared_ptr<ScriptedPrompter> m_prompter;

    // Opens on persons with a caller key, which sets the starting row and is the key kept when the
    // picker is cancelled.
    std::unique_ptr<PickerWindow> openPicker(qint64 key)
    {
        auto p = std::make_unique<PickerWindow>();
        p->setKind(RecordKind::Person);
        p->setCurrentKey(key);
        p->load();
        p->show();
        return p;
    }

private slots:
    void init()
    {
        m_db = std::make_unique<ListTestDatabase>();
        m_prompter = std::make_shared<ScriptedPrompter>();
        Prompter::install(m_prompter);
        // Two root groups: Ann and Bob are in 1, Dan in 2 and Eve in none; gr1 is stored as the
        // remembered node.
        m_db->exec("insert into PersonGroup (GroupID, GroupName, Parent, Code) values (1, 'Staff', 0, 1)");
        m_db->exec("insert into PersonGroup (GroupID, GroupName, Parent, Code) values (2, 'Clients', 0, 1)");
        m_db->exec("insert into Person (PKey, FirstName, LastName, Categories) values (1, 'Ann', 'Zeller', 1)");
        m_db->exec("insert into Person (PKey, FirstName, LastName, Categories) values (2, 'Bob', 'Miller', 1)");
        // '' is SQL's escaped quote, giving O'Brien, which find later searches for.
        m_db->exec("insert into Person (PKey, FirstName, LastName, Categories) values (3, 'Dan', 'O''Brien', 2)");
        m_db->exec("insert into Person (PKey, FirstName, LastName, Categories) values (4, 'Eve', 'Rootless', 0)");
        writeSetting("PersonList", "PersonGroup", "gr1");
    }
    void cleanup()
    {
        PickerWindow::modalEditor() = nullptr;
        Prompter::install(std::make_shared<ConsolePrompter>());
        m_db.reset();
    }

    void selectReturnsTheRowAndHidesListButtons()
    {
        auto p = openPicker(2);
        // Key 2 is under the remembered node, so that node stays and the caller's row is current.
        QCOMPARE(p->list()->selectedNodeKey(), QStringLiteral("gr1"));
        QCOMPARE(p->list()->currentKey(), qint64(2));
        for (const char *hidden : {"cmdPrint", "cmdDelete", "cmdDeleteGroup", "chkTimeSheet"})
            QVERIFY2(!p->findChild<QWidget *>(hidden) || !p->findChild<QWidget *>(hidden)->isVisible(), hidden);
        auto *select = p->findChild<QPushButton *>("cmdSelect");
        QVERIFY(select && select->isVisible() && select->isDefault());
        // Rows count from 1 here, as the "first row current" case with currentRow() 1 shows, so
        // this picks the first row.
        p->list()->setCurrentRow(1);
        const qint64 first = p->list()->currentKey();
        select->click();
        QCOMPARE(p->result(), int(QDialog::Accepted));
        QCOMPARE(p->chosenKey(), first);
    }

    void enterAndDoubleClickSelect()
    {
        auto p = openPicker(0);
        p->list()->selectKey(2);
        QTest::keyClick(p->list()->grid(), Qt::Key_Return);
        QCOMPARE(p->chosenKey(), qint64(2));
        auto q = openPicker(0);
        q->list()->selectKey(1);
        // The signal is emitted directly instead of clicking a screen position; model row 0 holds
        // a real record, so a positive key is chosen.
        emit q->list()->grid()->doubleClicked(q->list()->gridModel()->index(0, 1));
        QVERIFY(q->chosenKey() > 0);
        QCOMPARE(q->result(), int(QDialog::Accepted));
    }

    void cancelAndFrameKeepTheCallersKey()
    {
        // Key 3 is not under the remembered node: that node shows, first row current.
        auto p = openPicker(3);
        QCOMPARE(p->list()->selectedNodeKey(), QStringLiteral("gr1"));
        QCOMPARE(p->list()->currentRow(), 1);
        // Changing node and then rejecting still reports the key the caller passed in.
        p->list()->selectNode("gr2");
        p->reject();
        QCOMPARE(p->chosenKey(), qint64(3));
        auto q = openPicker(3);
        // Closing the frame counts as a reject and keeps the same key.
        q->close();
        QCOMPARE(q->chosenKey(), qint64(3));
        QCOMPARE(q->result(), int(QDialog::Rejected));
    }

    void findMovesToTheGroup()
    {
        auto p = openPicker(0);
        // Finding switches to Categories mode and moves to the match's group: O'Brien in gr2.
        p->findInDatabase("O'Br");
        QCOMPARE(p->list()->groupMode(), GroupMode::Categories);
        QCOMPARE(p->list()->selectedNodeKey(), QStringLiteral("gr2"));
        QCOMPARE(p->list()->currentKey(), qint64(3));
        // Without a category: under the root.
        p->findInDatabase("Rootless");
        QCOMPARE(p->list()->selectedNodeKey(), QStringLiteral("gr"));
        QCOMPARE(p->list()->currentKey(), qint64(4));
        QVERIFY(m_prompter->shown.isEmpty());
        // A miss gives exactly one "No match found" prompt.
        p->findInDatabase("nobody");
        QCOMPARE(m_prompter->texts(), QStringList{"No match found"});
    }

    void newSelectsTheSavedRecordsGroup()
    {
        QString askedKind;
        qint64 askedKey = -1;
        qint64 askedCategory = -1;
        // The hook stands in for the editor: it records what the picker asked for, inserts person
        // 9 in category 2 itself, and returns a result built from those numbers.
        PickerWindow::modalEditor() = [&](const EditRequest &request, QWidget *) {
            askedKind = recordKindName(request.kind);
            askedKey = request.key;
            askedCategory = request.presets.category;
            m_db->exec("insert into Person (PKey, FirstName, LastName, Categories) values (9, 'New', 'One', 2)");
            return EditResult{9, true, 2, 0};
        };
        auto p = openPicker(0);
        // Sorting first shows that New drops the sort, so the new row is found in query order.
        p->list()->sortByColumn(1);
        QVERIFY(!p->list()->sortText().isEmpty());
        p->findChild<QToolButton *>("cmdNew")->click();
        QVERIFY(p->list()->sortText().isEmpty()); // the new record is found in the query's order
        QCOMPARE(askedKind, QStringLiteral("Person"));
        // Key 0 asks for a new record, and the category preset 1 is the node that was open, gr1.
        QCOMPARE(askedKey, qint64(0));
        QCOMPARE(askedCategory, qint64(1));
        // The record was saved in category 2, so the list moves from gr1 to gr2.
        QCOMPARE(p->list()->selectedNodeKey(), QStringLiteral("gr2"));
        QCOMPARE(p->list()->currentKey(), qint64(9));
    }

    // Types mode, and the editor saved the record without a type: it lives
    // under the root, which shows it current.
    void newWithoutATypeInTypesMode()
    {
        m_db->exec("insert into PersonType (GroupID, GroupName, Parent, Code) values (5, 'Supplier', 0, 1)");
        // Every existing person gets type 5, so the root holds none of them before New.
        m_db->exec("update Person set cType=5");
        PickerWindow::modalEditor() = [&](const EditRequest &, QWidget *) {
            m_db->exec("insert into Person (PKey, FirstName, LastName, Categories, cType) values (9, 'New', 'One', 0, 0)");
            return EditResult{9, true, 0, 0};
        };
        auto p = openPicker(0);
        auto *combo = p->findChild<QComboBox *>("cmbGroup");
        const int types = combo->findData(int(GroupMode::Types));
        QVERIFY(types >= 0);
        combo->setCurrentIndex(types);
        // setCurrentIndex does not emit activated, so the test emits it to run the mode switch.
        emit combo->activated(types);
        p->list()->selectNode("gr5");
        p->findChild<QToolButton *>("cmdNew")->click();
        // The new record has cType 0, so it is shown under the root gr instead of the open gr5.
        QCOMPARE(p->list()->selectedNodeKey(), QStringLiteral("gr"));
        QCOMPARE(p->list()->currentKey(), qint64(9));
    }

    // Find reads a date the way the grid shows it.
    void findReadsTheGridsDates()
    {
        m_db->exec("insert into Task (PKey, TskName, StartDate, DeliveryDate, Categories, Status) "
                   "values (7, 'Paint', '2025-03-01 09:00:00', '2025-03-04 17:30:00', 0, 1)");
        m_db->exec("insert into Task (PKey, TskName, StartDate, DeliveryDate, Categories, Status) "
                   "values (8, 'Dry', '2025-03-05 09:00:00', '2025-03-06 17:30:00', 0, 1)");
        auto p = std::make_unique<PickerWindow>();
        p->setKind(RecordKind::Task);
        p->load();
        p->show();
        // Task 7's delivery day in the locale's short format, so the search text matches the
        // grid's rendering whatever the locale.
        const QString shown = QLocale().toString(QDate(2025, 3, 4), QLocale::ShortFormat);
        p->findInDatabase(shown);
        QVERIFY2(m_prompter->shown.isEmpty(), qPrintable(m_prompter->texts().join('|')));
        QCOMPARE(p->list()->currentKey(), qint64(7));
        // A day, month-name and year text is read as a date too, matching only task 8's delivery
        // day.
        p->findInDatabase(QStringLiteral("6 Mar 2025"));
        QCOMPARE(p->list()->currentKey(), qint64(8));
        QVERIFY(m_prompter->shown.isEmpty());
    }

    void sizeAndPlacement()
    {
        // Sizes are stored in 1/1440 inch; at 96 dpi, 5760 gives 5760 * 96 / 1440 = 384 pixels.
        writeSetting("PersonListM", "MHeight", "5760");
        writeSetting("PersonListM", "MWidth", "11520");
        auto p = openPicker(0);
        p->applyCallerSize("PersonListM");
        const int dpi = p->logicalDpiY();
        QCOMPARE(p->height(), 5760 * dpi / 1440);
        QWidget caller;
        caller.setGeometry(100, 50, 300, 200);
        caller.show();
        auto *button = new QToolButton(&caller);
        button->setGeometry(10, 10, 20, 20);
        button->show();
        p->placeBeside(button);
        // The caller sits in the upper half of the screen, so the picker opens below the button.
        QVERIFY(p->y() > button->mapToGlobal(QPoint(0, 0)).y()); // upper half: below the control
        // Lower half: above it, and never off the screen.
        const QRect area = caller.screen()->availableGeometry();
        // Near the bottom of the available area, the picker must go above the button and still
        // fit.
        caller.move(100, area.bottom() - 60);
        p->placeBeside(button);
        QVERIFY(p->y() < button->mapToGlobal(QPoint(0, 0)).y());
        QVERIFY2(area.contains(QRect(p->pos(), p->size())), qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6").arg(p->x()).arg(p->y()).arg(p->width()).arg(p->height()).arg(area.width()).arg(area.height())));
        p->resize(700, 400);
        p->reject();
        // Reject saves the size in the same units: 400 pixels at 96 dpi is 400 * 1440 / 96 = 6000.
        QCOMPARE(readSetting("PersonListM", "MHeight").toInt(), 400 * 1440 / dpi);
    }
};

QTEST_MAIN(tst_PickerWindow)
#include "tst_PickerWindow.moc"
