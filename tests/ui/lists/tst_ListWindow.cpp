/*
 * Tests the list window against a fixture of persons in group Staff (Ann, Bob, Cid), Dan O'Brien
 * in Clients, and the empty group 3. It covers columns and the counter, sorting, writes made
 * elsewhere, search, the options dialog, group modes and their where parts, remembered nodes, drag
 * and drop onto groups, chart toggles, focus, caption widths, rights, group dialogs, failed
 * queries, edit commands and layout storage. init rebuilds the database and the scripted prompter
 * for each test, and most tests write the PersonGroup setting to choose the node the window opens
 * on. Modal dialogs are answered from single-shot timers queued before the click that opens them,
 * because that click does not return until the dialog closes.
 */
#include "ListTestDatabase.h"
#include "ScriptedPrompter.h"

#include "core/app/settings/Settings.h"
#include "core/lists/ColumnSet.h"
#include "core/lists/GridLayoutStore.h"
#include "ui/lists/GroupTreeModel.h"
#include "ui/lists/ListTableModel.h"
#include "ui/lists/ListWindowHooks.h"
#include "core/lists/NodeKey.h"
#include "ui/lists/ListWindow.h"
#include "core/data/DataChangeNotice.h"
#include "core/data/Recordset.h"

#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

using namespace tess;

class tst_ListWindow : public QObject
{
    Q_OBJECT

private:
    // Recreated in init, so every test starts from the same groups and persons.
    std::unique_ptr<ListTestDatabase> m_db;
    std::shared_ptr<ScriptedPrompter> m_prompter;

    // The phone is derived from the key, so person 3 gets 555-3. Only the last name has its quotes
    // doubled, which lets O'Brien be inserted.
    void addPerson(int key, const QString &first, const QString &last, int category = 0, int type = 0,
                   int company = 0)
    {
        m_db->exec(QStringLiteral("insert into Person (PKey, FirstName, LastName, Phone, Categories, cType, CompanyKey) "
                                  "values (%1, '%2', '%3', '555-%1', %4, %5, %6)")
                       .arg(key).arg(first, QString(last).replace("'", "''")).arg(category).arg(type).arg(company));
    }
    // Every group added here gets Code 1.
    void addGroup(const QString &table, int id, const QString &name, int parent = 0)
    {
        m_db->exec(QStringLiteral("insert into %1 (GroupID, GroupName, Parent, Code) values (%2, '%3', %4, 1)")
                       .arg(table).arg(id).arg(name).arg(parent));
    }
    // The kind name is dereferenced without a check, so it must be a name recordKindNamed knows.
    std::unique_ptr<ListWindow> openList(const QString &kind)
    {
        auto w = std::make_unique<ListWindow>();
        w->setKind(*recordKindNamed(kind));
        w->resize(900, 600);
        w->show();
        return w;
    }
    // Text of the counter box, in the form current/total, or empty when no query ran.
    static QString counter(ListWindow &w) { return w.findChild<QLineEdit *>("txtCount")->text(); }
    static QString headerText(ListWindow &w, int column)
    {
        return w.gridModel()->headerData(column, Qt::Horizontal).toString();
    }
    static QStringList childCaptions(ListWindow &w, const QString &key)
    {
        QStringList out;
        const GroupTree &t = w.treeModel()->tree();
        for (int c : t.node(t.indexOf(key)).children)
            out << t.node(c).caption;
        return out;
    }
    // The combo's item data holds the GroupMode value. activated is emitted by hand because
    // setCurrentIndex alone does not send it.
    static void chooseMode(ListWindow &w, GroupMode mode)
    {
        auto *combo = w.findChild<QComboBox *>("cmbGroup");
        const int index = combo->findData(int(mode));
        QVERIFY(index >= 0);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

private slots:
    void init()
    {
        m_db = std::make_unique<ListTestDatabase>();
        m_prompter = std::make_shared<ScriptedPrompter>();
        Prompter::install(m_prompter);
        // Three persons go into Staff (1) and O'Brien into Clients (2), leaving Empty (3) with
        // none.
        addGroup("PersonGroup", 1, "Staff");
        addGroup("PersonGroup", 2, "Clients");
        addGroup("PersonGroup", 3, "Empty");
        addPerson(1, "Ann", "Zeller", 1);
        addPerson(2, "Bob", "Miller", 1);
        addPerson(3, "Cid", "Adams", 1);
        addPerson(4, "Dan", "O'Brien", 2);
    }
    void cleanup()
    {
        // The database goes last, because its destructor resets the list environment the windows
        // used.
        m_prompter.reset();
        Prompter::install(std::make_shared<ConsolePrompter>());
        m_db.reset();
    }

    void defaultColumnsCaptionsAndCounter()
    {
        writeSetting("PersonList", "PersonGroup", "gr1");
        auto w = openList("Person");
        QCOMPARE(w->windowTitle(), QStringLiteral("Persons"));
        QCOMPARE(w->property("tag").toString(), QStringLiteral("Person"));
        // The default column set is the key plus four person columns read from the PersonList
        // view.
        QCOMPARE(w->selectPart(), QStringLiteral("select PKey , FirstName, MiddleName, LastName, Phone from PersonList "));
        // Opening the window writes the column set's file.
        QVERIFY(QFile::exists(ColumnSet::filePath("Person")));
        QCOMPARE(w->selectedNodeKey(), QStringLiteral("gr1"));
        // Staff has three persons, and the first row is current.
        QCOMPARE(w->rowCount(), 3);
        QCOMPARE(counter(*w), QStringLiteral("1/3"));
        // The key column is loaded but not shown.
        QVERIFY(w->grid()->isColumnHidden(0));
        QCOMPARE(headerText(*w, 1), QStringLiteral("First Name"));
        QCOMPARE(headerText(*w, 4), QStringLiteral("Phone"));
        // Header captions use a bold font.
        QVERIFY(w->gridModel()->headerData(1, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
        QCOMPARE(w->findChild<QLabel *>("Panel1")->text(), QStringLiteral("Staff"));
        // Window colour of the person list (red: 14149631 = #FFE7D7 read as BGR).
        QCOMPARE(w->findChild<QComboBox *>("cmbGroup")->palette().color(QPalette::Button), QColor(0xFF, 0xE7, 0xD7));
        // A person list offers the time sheet toggle but no Gantt toggle.
        QVERIFY(w->findChild<QToolButton *>("chkTimeSheet"));
        QVERIFY(!w->findChild<QToolButton *>("chkGantt"));

        // Navigator.
        w->findChild<QToolButton *>("cmdLast")->click();
        QCOMPARE(counter(*w), QStringLiteral("3/3"));
        w->findChild<QToolButton *>("cmdNext")->click();
        // Next on the last row stays there and does not wrap.
        QCOMPARE(counter(*w), QStringLiteral("3/3"));
        w->findChild<QToolButton *>("cmdFirst")->click();
        QCOMPARE(counter(*w), QStringLiteral("1/3"));

        // An empty group shows one blank row with key "0", which counts no
        // record.
        QVERIFY(w->selectNode("gr3"));
        QCOMPARE(w->rowCount(), 1);
        QCOMPARE(w->gridModel()->text(0, 0), QStringLiteral("0"));
        QCOMPARE(w->gridModel()->text(0, 1), QString());
        QCOMPARE(counter(*w), QStringLiteral("0/0"));
        // The blank row's key of 0 is also the current key.
        QCOMPARE(w->currentKey(), 0);

        // Number columns of that row stay blank too (the fixture has no
        // task: no "0 0" under Duration and Est.Cost).
        auto tasks = openList("Task");
        QCOMPARE(tasks->rowCount(), 1);
        QCOMPARE(tasks->gridModel()->keyAt(0), 0);
        // Column 0 holds the key, so the check starts at column 1.
        for (int c = 1; c < tasks->gridModel()->columnCount(); ++c)
            QCOMPARE(tasks->gridModel()->text(0, c), QString());
        QCOMPARE(counter(*tasks), QStringLiteral("0/0"));
    }

    void sortToggleSurvivesRequery()
    {
        writeSetting("PersonList", "PersonGroup", "gr1");
        auto w = openList("Person");
        auto *header = w->grid()->horizontalHeader();
        // The first click on a column sorts it descending, so Zeller comes first.
        emit header->sectionClicked(3); // Last Name
        QCOMPARE(w->sortText().simplified(), QStringLiteral("LastName desc"));
        QCOMPARE(w->gridModel()->text(0, 3), QStringLiteral("Zeller"));
        // A second click on the same column switches to ascending.
        emit header->sectionClicked(3);
        QCOMPARE(w->gridModel()->text(0, 3), QStringLiteral("Adams"));
        emit header->sectionClicked(1);
        QCOMPARE(w->gridModel()->text(0, 1), QStringLiteral("Cid")); // desc again: one toggle per window
        // Switching nodes queries again, and the sort order must survive that.
        QVERIFY(w->selectNode("gr2"));
        QVERIFY(w->selectNode("gr1"));
        QCOMPARE(w->gridModel()->text(0, 1), QStringLiteral("Cid"));
        // Under FirstName desc the rows are Cid, Bob, Ann, so selecting Bob (key 2) makes row 2
        // current.
        QCOMPARE(w->selectKey(2), true);
        QCOMPARE(w->currentRow(), 2);
    }

    // Writes made elsewhere in the program (an editor's OK, an import) show
    // in an open list without a click; a write from another workstation
    // shows when the user clicks the selected node; a tree of records
    // (persons by company) gains the new company as a node.
    void listsFollowWritesMadeElsewhere()
    {
        writeSetting("PersonList", "PersonGroup", "gr1");
        // With no delay, a notice is not held back before it reaches the open windows.
        DataChangeNotice::instance().setDelay(0);
        // Every write through the gateway now raises a change notice. The hook is removed at the
        // end of the test.
        m_db->m_gateway->changed = [] { DataChangeNotice::instance().note(); };
        auto w = openList("Person");
        QCOMPARE(w->rowCount(), 3);
        QCOMPARE(counter(*w), QStringLiteral("1/3"));
        w->setCurrentRow(2);
        // The current record is kept in mind to check that the refresh does not move away from it.
        const qint64 current = w->currentKey();

        Recordset rs;
        // PKey=0 matches no row, which gives an empty recordset with Person's fields for addNew.
        QVERIFY(m_db->m_gateway->openRecordset(rs, "select * from Person where PKey=0"));
        rs.addNew();
        rs.setValue("FirstName", "Eve");
        rs.setValue("LastName", "Young");
        rs.setValue("Categories", 1);
        QVERIFY(m_db->m_gateway->saveRecordset(rs));
        // QTRY gives the notice time to arrive through the event loop.
        QTRY_COMPARE(w->rowCount(), 4);
        QCOMPARE(w->currentKey(), current);
        QCOMPARE(counter(*w).section('/', 1), QStringLiteral("4"));

        addPerson(9, "Fay", "Ng", 1); // another workstation: no notice
        // No notice came, so the grid still has four rows.
        QCOMPARE(w->rowCount(), 4);
        const QRect node = w->tree()->visualRect(w->tree()->currentIndex());
        // A click on the node that is already selected queries again and picks up Fay.
        QTest::mouseClick(w->tree()->viewport(), Qt::LeftButton, {}, node.center());
        QCOMPARE(w->rowCount(), 5);

        chooseMode(*w, GroupMode::Companies);
        QVERIFY(!w->treeModel()->tree().contains("gr7"));
        Recordset company;
        QVERIFY(m_db->m_gateway->openRecordset(company, "select * from Company where PKey=0"));
        company.addNew();
        company.setValue("CompanyName", "Harbour Works");
        company.setValue("Categories", 0);
        company.setValue("Parent", 0);
        QVERIFY(m_db->m_gateway->saveRecordset(company));
        // The node key is "gr" followed by the key that the save gave the new company.
        const QString node7 = QStringLiteral("gr") + company.value("PKey").toString();
        QTRY_VERIFY(w->treeModel()->tree().contains(node7));
        // Cleared so that writes after this point raise no notice.
        m_db->m_gateway->changed = nullptr;
    }

    void findWrapsAround()
    {
        writeSetting("PersonList", "PersonGroup", "gr1");
        auto w = openList("Person");
        // Rows in key order: Ann Zeller, Bob Miller, Cid Adams.
        w->setCurrentRow(2);
        // The scan starts after the current row and ignores case: from row 2 it tries row 3, then
        // wraps to Zeller in row 1.
        QCOMPARE(w->findText("zell"), 1); // wraps to the top
        // Phone text is searched too: 555-3 is Cid's number, in row 3.
        QCOMPARE(w->findText("555-3"), 3);
        // No match returns 0 and tells the user through the prompter.
        QCOMPARE(w->findText("nobody"), 0);
        QCOMPARE(m_prompter->lastText(), QStringLiteral("No match found"));
        w->setCurrentRow(3);
        QCOMPARE(w->findText("Adams"), 3); // from the last row the scan starts at row 1
        // Through the button and the search dialog, which offers the last text.
        w->setCurrentRow(1);
        // The dialog opens inside the click's blocking call, so it is answered from a timer queued
        // beforehand.
        QTimer::singleShot(0, this, [] {
            QWidget *dlg = QApplication::activeModalWidget();
            QVERIFY(dlg);
            QCOMPARE(dlg->windowTitle(), QStringLiteral("Search"));
            QVERIFY(!dlg->findChild<QComboBox *>("Combo1")->isVisible());
            // The spaces are trimmed. The search then finds Miller in row 2, and the dialog
            // remembers the trimmed text.
            dlg->findChild<QLineEdit *>("Text1")->setText("  miller ");
            dlg->findChild<QPushButton *>("cmdOK")->click();
        });
        w->findChild<QToolButton *>("cmdFind")->click();
        QCOMPARE(w->currentRow(), 2);
        QTimer::singleShot(0, this, [] {
            QWidget *dlg = QApplication::activeModalWidget();
            QVERIFY(dlg);
            QCOMPARE(dlg->findChild<QLineEdit *>("Text1")->text(), QStringLiteral("miller"));
            // Cancel leaves the current row where it was.
            dlg->findChild<QPushButton *>("cmdCancel")->click();
        });
        w->findChild<QToolButton *>("cmdFind")->click();
        QCOMPARE(w->currentRow(), 2);

        QVERIFY(w->selectNode("gr2"));
        QCOMPARE(w->findText("Dan"), 0); // fewer than two rows: nothing
    }

    void optionsDialogWritesListsAndColumnSet()
    {
        auto w = openList("User");
        QTimer::singleShot(0, this, [] {
            QWidget *dlg = QApplication::activeModalWidget();
            QVERIFY(dlg);
            auto *available = dlg->findChild<QListWidget *>("List1");
            auto *shown = dlg->findChild<QListWidget *>("List2");
            // The user list shows two columns by default.
            QCOMPARE(shown->count(), 2);
            // The last available item is Type. Select appends it to the shown list, and Up moves
            // it to position 1.
            available->setCurrentRow(available->count() - 1); // "Type"
            dlg->findChild<QPushButton *>("cmdSelect")->click();
            dlg->findChild<QPushButton *>("cmdUP")->click();
            QCOMPARE(shown->item(1)->text(), QStringLiteral("Type"));
            QVERIFY(!dlg->findChild<QWidget *>("fraPeriod")->isVisible());
            dlg->findChild<QPushButton *>("cmdOK")->click();
        });
        w->findChild<QToolButton *>("cmdOptions")->click();
        // The column set lists field indexes in shown order, with Type (4) now second.
        QCOMPARE(ColumnSet::readRaw("User"), QVector<int>({1, 4, 2}));
        // Each shown position stores its field index. The entry after the last, here item 3, holds
        // -1.
        QCOMPARE(readSetting("UserList", "List2Item1"), QStringLiteral("4"));
        QCOMPARE(readSetting("UserList", "List2Item3"), QStringLiteral("-1"));
        // The first field left in the available list is 3.
        QCOMPARE(readSetting("UserList", "List1Item0"), QStringLiteral("3"));
        // The query follows the new order: UserName, UserType, PersonName.
        QCOMPARE(w->selectPart(), QStringLiteral("select PKey , UserName, UserType, PersonName from UserList "));
        QCOMPARE(headerText(*w, 2), QStringLiteral("Type"));
        // The user list has no filter button.
        QVERIFY(!w->findChild<QToolButton *>("cmdFilter")->isVisible());
    }

    void groupModesBuildTreesAndWhereParts()
    {
        addGroup("PersonGroup", 4, "Night shift", 5); // its parent comes later
        addGroup("PersonGroup", 5, "Shifts", 1);
        addGroup("PersonType", 1, "Internal");
        addPerson(5, "Eve", "Baker", 0, 1);
        m_db->exec("insert into Company (PKey, CompanyName, Categories, Parent) values (1, 'Acme', 0, 0)");
        m_db->exec("insert into Company (PKey, CompanyName, Categories, Parent) values (2, 'Acme East', 0, 1)");
        m_db->exec("insert into Company (PKey, CompanyName, Categories, Parent) values (3, 'Grouped Ltd', 1, 0)");
        m_db->exec("insert into CompanyGroup (GroupID, GroupName, Parent, Code) values (1, 'Partners', 0, 1)");
        m_db->exec("update Person set CompanyKey=2 where PKey=5");

        auto w = openList("Person");
        QCOMPARE(w->treeMode(), QStringLiteral("PersonGroup"));
        // Root groups are sorted by name. Sub-groups such as Night shift do not appear at the
        // root.
        QCOMPARE(childCaptions(*w, "gr"), QStringList({"Clients", "Empty", "Staff"}));
        QCOMPARE(childCaptions(*w, "gr5"), QStringList({"Night shift"}));
        // With no node saved, the window opens on the root, whose condition selects persons in no
        // group.
        QCOMPARE(w->wherePart(), QStringLiteral(" where Categories=0"));
        QCOMPARE(w->rowCount(), 1); // Eve has no group

        chooseMode(*w, GroupMode::Types);
        QCOMPARE(w->treeMode(), QStringLiteral("PersonType"));
        QCOMPARE(w->treeModel()->captionOf("gr"), QStringLiteral("Person Types"));
        QVERIFY(w->selectNode("gr1"));
        // The type mode matches on CType, and Eve is the only person of type 1.
        QCOMPARE(w->wherePart(), QStringLiteral(" where CType=1"));
        QCOMPARE(w->gridModel()->text(0, 1), QStringLiteral("Eve"));

        chooseMode(*w, GroupMode::Companies);
        // Company mode shows no group buttons.
        QVERIFY(!w->findChild<QWidget *>("picGroupButtons")->isVisible());
        // Company categories come first, then top-level companies. Acme East hangs under Acme by
        // Parent, and Grouped Ltd sits only in the Partners category.
        QCOMPARE(childCaptions(*w, "gr"), QStringList({"Partners", "Acme"}));
        QCOMPARE(childCaptions(*w, "gr1"), QStringList({"Acme East"}));
        // The category loads its companies only when it is expanded.
        QVERIFY(w->treeModel()->isWaitingForChildren("grcat1"));
        w->tree()->expand(w->treeModel()->indexOfKey("grcat1"));
        QCOMPARE(childCaptions(*w, "grcat1"), QStringList({"Grouped Ltd"}));
        QVERIFY(w->selectNode("gr2"));
        QCOMPARE(w->wherePart(), QStringLiteral(" where CompanyKey=2"));
        QCOMPARE(w->gridModel()->text(0, 1), QStringLiteral("Eve"));
        // In company mode the root matches no person through the key -99.
        QVERIFY(w->selectNode("gr"));
        QCOMPARE(w->wherePart(), QStringLiteral(" where CompanyKey=-99"));
        // A category node keeps the grid as it is.
        QVERIFY(w->selectNode("grcat1"));
        QCOMPARE(w->wherePart(), QStringLiteral(" where CompanyKey=-99"));

        // The open category is remembered on closing and reopened.
        QVERIFY(w->selectNode("gr3"));
        w->close();
        // Closing saves the open category as ProjCategory and the mode, 4, as GroupPerson.
        QCOMPARE(readSetting("PersonList", "ProjCategory"), QStringLiteral("grcat1"));
        QCOMPARE(readSetting("PersonList", "GroupPerson"), QStringLiteral("4"));
        auto again = openList("Person");
        QCOMPARE(again->treeMode(), QStringLiteral("Company"));
        QCOMPARE(again->selectedNodeKey(), QStringLiteral("gr3"));
        // The reopened category gets the colour of an open category.
        QCOMPARE(again->treeModel()->tree().node(again->treeModel()->tree().indexOf("grcat1")).color, 12583104);
    }

    void alphabetIsFilledOnce()
    {
        auto w = openList("Person");
        chooseMode(*w, GroupMode::Alphabet);
        // Picking the mode fills PersonABC with one row per letter. The code is the letter's
        // character code, 67 for C.
        QCOMPARE(m_db->scalar("select count(*) from PersonABC").toInt(), 26);
        QCOMPARE(m_db->scalar("select code from PersonABC where GroupName='C'").toInt(), 67);
        QCOMPARE(childCaptions(*w, "gr").size(), 26);
        // Letters get database keys, so the key of O is looked up here.
        const int keyOfO = m_db->scalar("select GroupID from PersonABC where GroupName='O'").toInt();
        QVERIFY(w->selectNode(NodeKey::node(keyOfO)));
        // The pattern matches last names that start with the letter, with backslash as the escape
        // character.
        QCOMPARE(w->wherePart(), QStringLiteral(" where LastName Like 'O%' ESCAPE '\\'"));
        QCOMPARE(w->gridModel()->text(0, 3), QStringLiteral("O'Brien"));
        chooseMode(*w, GroupMode::Categories);
        chooseMode(*w, GroupMode::Alphabet);
        // Switching away and back adds no rows, so the table still has 26.
        QCOMPARE(m_db->scalar("select count(*) from PersonABC").toInt(), 26);
        // Dragging is not offered in an alphabet tree.
        QVERIFY(!(w->gridModel()->flags(w->gridModel()->index(0, 1)) & Qt::ItemIsDragEnabled));
    }

    void rememberedNodePerTreeMode()
    {
        addGroup("PersonType", 7, "Temp");
        auto w = openList("Person");
        // Each mode remembers its own node under its own setting key.
        QVERIFY(w->selectNode("gr2"));
        chooseMode(*w, GroupMode::Types);
        QVERIFY(w->selectNode("gr7"));
        chooseMode(*w, GroupMode::Categories);
        QCOMPARE(w->selectedNodeKey(), QStringLiteral("gr2"));
        chooseMode(*w, GroupMode::Types);
        QCOMPARE(w->selectedNodeKey(), QStringLiteral("gr7"));
        // Both choices were written to the settings during the switching.
        QCOMPARE(readSetting("PersonList", "PersonGroup"), QStringLiteral("gr2"));
        QCOMPARE(readSetting("PersonList", "PersonType"), QStringLiteral("gr7"));
        // A remembered node that is gone: no selection, empty grid.
        writeSetting("PersonList", "PersonGroup", "gr99");
        chooseMode(*w, GroupMode::Categories);
        QCOMPARE(w->selectedNodeKey(), QString());
        // With no selected node nothing is queried: zero rows and a blank counter, unlike the
        // blank row of an empty group.
        QCOMPARE(w->rowCount(), 0);
        QCOMPARE(counter(*w), QString());
    }

    void dropOntoGroupMovesRecordKeepingSortAndTop()
    {
        // Sixty more persons go in one transaction, giving Staff 63 rows so the grid can scroll.
        m_db->beginBulk();
        for (int i = 10; i < 70; ++i)
            addPerson(i, QStringLiteral("F%1").arg(i), QStringLiteral("L%1").arg(i), 1);
        m_db->endBulk();
        writeSetting("PersonList", "PersonGroup", "gr1");
        auto w = openList("Person");
        emit w->grid()->horizontalHeader()->sectionClicked(3); // LastName desc
        // Scrolls the grid. The test only needs the top row to be past row 1.
        w->setTopRow(20);
        const int top = w->topRow();
        QVERIFY(top > 1);
        // keyAt counts rows from 0, so this is the record in grid row 25.
        const qint64 key = w->gridModel()->keyAt(25);

        // Through the tree's drop, as a drag ends.
        QVERIFY(w->gridModel()->flags(w->gridModel()->index(25, 1)) & Qt::ItemIsDragEnabled);
        std::unique_ptr<QMimeData> mime(w->gridModel()->mimeData({w->gridModel()->index(25, 1)}));
        const QModelIndex target = w->treeModel()->indexOfKey("gr2");
        QVERIFY(w->treeModel()->canDropMimeData(mime.get(), Qt::MoveAction, -1, -1, target));
        // The drop writes category 2 to the record and takes its row out of the grid.
        w->treeModel()->dropMimeData(mime.get(), Qt::MoveAction, -1, -1, target);

        QCOMPARE(m_db->scalar(QStringLiteral("select Categories from Person where PKey=%1").arg(key)).toInt(), 2);
        QCOMPARE(w->gridModel()->rowOfKey(key), -1);
        QCOMPARE(w->sortText().simplified(), QStringLiteral("LastName desc"));
        // The move keeps both the sort order and the scroll position.
        QCOMPARE(w->topRow(), top);
        // Root and category nodes take nothing.
        QVERIFY(!w->moveRecordToNode(1, "gr"));
        QVERIFY(!w->moveRecordToNode(1, "grcat1"));
    }

    // The node under the pointer takes the record, also near its top or
    // bottom edge, where Qt would mean "between two nodes" (the parent).
    void dropGoesToTheNodeUnderThePointer_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<int>("edge"); // -1 top, 0 middle, 1 bottom
        QTest::addColumn<int>("category");
        // gr4 is the sub-group Sub, which the test adds under Clients.
        QTest::newRow("sub-group, top edge") << "gr4" << -1 << 4;
        QTest::newRow("sub-group, bottom edge") << "gr4" << 1 << 4;
        QTest::newRow("top-level group, top edge") << "gr2" << -1 << 2;
        QTest::newRow("top-level group, bottom edge") << "gr3" << 1 << 3;
        QTest::newRow("middle") << "gr3" << 0 << 3;
    }
    void dropGoesToTheNodeUnderThePointer()
    {
        QFETCH(QString, node);
        QFETCH(int, edge);
        QFETCH(int, category);
        addGroup("PersonGroup", 4, "Sub", 2);
        writeSetting("PersonList", "PersonGroup", "gr1");
        auto w = openList("Person");
        QTreeView *tree = w->findChild<QTreeView *>("TreeView1");
        // Expanded, so that gr4 has a visible rectangle.
        tree->expandAll();
        const qint64 key = w->gridModel()->keyAt(0);
        std::unique_ptr<QMimeData> mime(w->gridModel()->mimeData({w->gridModel()->index(0, 1)}));
        const QRect r = tree->visualRect(w->treeModel()->indexOfKey(node));
        QVERIFY(r.isValid());
        // The point lies one pixel inside the node's top or bottom edge, or at its centre.
        const QPoint at(r.center().x(), edge < 0 ? r.top() + 1 : edge > 0 ? r.bottom() - 1 : r.center().y());
        const Qt::DropActions actions = Qt::MoveAction | Qt::CopyAction;
        // Sent in the order a real drag sends them: enter, then move, then drop.
        QDragEnterEvent enter(at, actions, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &enter);
        QDragMoveEvent move(at, actions, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &move);
        QDropEvent drop(QPointF(at), actions, mime.get(), Qt::LeftButton, Qt::NoModifier);
        // A move, not a copy, is what changes the person's category.
        drop.setDropAction(Qt::MoveAction);
        QApplication::sendEvent(tree->viewport(), &drop);
        QCOMPARE(m_db->scalar(QStringLiteral("select Categories from Person where PKey=%1").arg(key)).toInt(), category);
    }

    // Until a chart exists, a toggle would only leave stale rows: hidden,
    // but there for the chart part to use.
    void chartTogglesShowOnlyWithACharts_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("toggle");
        QTest::newRow("tasks") << "Task" << "chkGantt";
        QTest::newRow("projects") << "Project" << "chkGanttP";
        QTest::newRow("materials") << "Material" << "chkTimeSheet";
    }
    void chartTogglesShowOnlyWithACharts()
    {
        QFETCH(QString, kind);
        QFETCH(QString, toggle);
        {
            // The scope closes this window before the hook is set.
            auto w = openList(kind);
            auto *button = w->findChild<QToolButton *>(toggle);
            QVERIFY(button);
            QVERIFY(!button->isVisible());
        }
        // A chartToggled hook must exist when the window opens. Clearing it afterwards leaves the
        // button visible.
        ListWindowHooks::instance().chartToggled = [](ListWindow &, bool) {};
        auto w = openList(kind);
        ListWindowHooks::instance().chartToggled = nullptr;
        QVERIFY(w->findChild<QToolButton *>(toggle)->isVisible());
    }

    // Coming back to a list window puts the focus on its grid, wherever it
    // was inside the window.
    void gridTakesTheFocusWhenItsWindowIsActivated()
    {
        writeSetting("PersonList", "PersonGroup", "gr1");
        QMdiArea area;
        area.resize(1000, 700);
        // Owned by its sub-window in the area, which deletes it.
        auto *list = new ListWindow;
        list->setKind(RecordKind::Person);
        QMdiSubWindow *listSub = area.addSubWindow(list);
        auto *other = new QLineEdit;
        QMdiSubWindow *otherSub = area.addSubWindow(other);
        area.show();
        QVERIFY(QTest::qWaitForWindowActive(&area));
        listSub->show();
        otherSub->show();
        area.setActiveSubWindow(listSub);
        // The focus is put on the tree, so the check proves the grid takes the focus rather than
        // keeping it.
        list->findChild<QTreeView *>("TreeView1")->setFocus();
        area.setActiveSubWindow(otherSub);
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        area.setActiveSubWindow(listSub);
        // Activation arrives through queued events, hence QTRY.
        QTRY_VERIFY(list->grid()->hasFocus());
    }

    // In the size the main window gives a new list window, the captions of
    // the group buttons and of the button bar show in full.
    void captionsShowInFull_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("persons") << "Person";
        QTest::newRow("tasks") << "Task";
        QTest::newRow("companies") << "Company";
    }
    void captionsShowInFull()
    {
        QFETCH(QString, kind);
        // About the main window's first size on a small screen.
        QMdiArea area;
        area.resize(560, 360);
        auto *list = new ListWindow;
        list->setKind(*recordKindNamed(kind));
        QMdiSubWindow *sub = area.addSubWindow(list);
        area.show();
        // The sub-window fills the area less a small margin, as the main window does.
        sub->resize(area.viewport()->size() - QSize(10, 10));
        sub->show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QStringList cut;
        for (const char *panel : {"picGroupButtons", "picButtons"}) {
            QWidget *bar = list->findChild<QWidget *>(panel);
            QVERIFY(bar);
            for (QToolButton *b : bar->findChildren<QToolButton *>()) {
                // Buttons hidden in this kind of list are skipped.
                if (!b->isVisibleTo(list))
                    continue;
                const QRect shown = b->geometry().intersected(bar->rect());
                // A caption counts as cut when its button is narrower than its size hint, reaches
                // past its bar, or the bar reaches past the window.
                if (b->width() < b->sizeHint().width() || shown.width() < b->width()
                    || bar->mapTo(list, bar->rect().topRight()).x() > list->width())
                    cut << b->text();
            }
        }
        // Column captions too, in a layout the user never changed.
        for (int c = 1; c < list->gridModel()->columnCount(); ++c) {
            const QString caption = list->gridModel()->headerData(c, Qt::Horizontal).toString();
            const QFont font = list->gridModel()->headerData(c, Qt::Horizontal, Qt::FontRole).value<QFont>();
            // A shown column narrower than its caption, measured in the header's bold font, would
            // cut that caption.
            if (!list->grid()->isColumnHidden(c) && list->grid()->columnWidth(c) < QFontMetrics(font).horizontalAdvance(caption))
                cut << caption;
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(", ")));
    }

    void groupEditsAndMovesNeedTheEditRight()
    {
        // Status 1 and no rights take away New, dragging, moving and new groups.
        m_db->m_user.status = 1;
        m_db->m_rights = Rights::none();
        writeSetting("PersonList", "PersonGroup", "gr1");
        auto w = openList("Person");
        QVERIFY(!w->findChild<QToolButton *>("cmdNew")->isVisible());
        QVERIFY(!(w->gridModel()->flags(w->gridModel()->index(0, 1)) & Qt::ItemIsDragEnabled));
        QVERIFY(!w->moveRecordToNode(1, "gr2"));
        // Person 1 stays in category 1.
        QCOMPARE(m_db->scalar("select Categories from Person where PKey=1").toInt(), 1);
        w->newGroup();
        // newGroup does nothing, so only the three groups from init remain.
        QCOMPARE(m_db->scalar("select count(*) from PersonGroup").toInt(), 3);
    }

    void newAndRenameGroup()
    {
        auto w = openList("Person");
        QTimer::singleShot(0, this, [] {
            QWidget *dlg = QApplication::activeModalWidget();
            QVERIFY(dlg);
            QCOMPARE(dlg->windowTitle(), QStringLiteral("New "));
            // The name is trimmed to Interns, and choosing Staff as parent gives Parent=1.
            dlg->findChild<QLineEdit *>("Text1")->setText("  Interns ");
            auto *parent = dlg->findChild<QComboBox *>("Combo1");
            parent->setCurrentIndex(parent->findText("Staff"));
            dlg->findChild<QPushButton *>("cmdOK")->click();
        });
        w->newGroup();
        const int id = m_db->scalar("select GroupID from PersonGroup where GroupName='Interns'").toInt();
        QVERIFY(id > 0);
        QCOMPARE(m_db->scalar("select Parent from PersonGroup where GroupID=" + QString::number(id)).toInt(), 1);
        QCOMPARE(m_db->scalar("select Code from PersonGroup where GroupID=" + QString::number(id)).toInt(), 1);
        // The new group is selected and shown under Staff.
        QCOMPARE(w->selectedNodeKey(), NodeKey::node(id));
        QCOMPARE(childCaptions(*w, "gr1"), QStringList({"Interns"}));

        QVERIFY(w->selectNode("gr1"));
        QTimer::singleShot(0, this, [] {
            QWidget *dlg = QApplication::activeModalWidget();
            QVERIFY(dlg);
            // The rename dialog starts from the current name.
            QCOMPARE(dlg->findChild<QLineEdit *>("Text1")->text(), QStringLiteral("Staff"));
            // Neither the group itself nor its sub-group can be its parent.
            auto *parent = dlg->findChild<QComboBox *>("Combo1");
            QCOMPARE(parent->findText("Staff"), -1);
            QCOMPARE(parent->findText("Interns", Qt::MatchContains), -1);
            dlg->findChild<QLineEdit *>("Text1")->setText("Team");
            dlg->findChild<QPushButton *>("cmdOK")->click();
        });
        w->renameGroup();
        QCOMPARE(m_db->scalar("select GroupName from PersonGroup where GroupID=1").toString(), QStringLiteral("Team"));
        // Renaming keeps the same node selected.
        QCOMPARE(w->selectedNodeKey(), QStringLiteral("gr1"));
        QVERIFY(w->selectNode("gr"));
        w->renameGroup(); // the root: nothing happens, no dialog
    }

    void failedQueryClearsTheGrid()
    {
        writeSetting("PersonList", "PersonGroup", "gr1");
        auto w = openList("Person");
        QCOMPARE(w->rowCount(), 3);
        // Dropping the view makes the list's next query fail.
        m_db->exec("drop view PersonList");
        QVERIFY(w->selectNode("gr2"));
        // A failed query leaves no rows and a blank counter, and the error is shown through the
        // prompter.
        QCOMPARE(w->rowCount(), 0);
        QCOMPARE(counter(*w), QString());
        QVERIFY(!m_prompter->shown.isEmpty());
    }

    void editGoesToTheCommandsForDataRowsOnly()
    {
        QList<qint64> edited;
        // Records the current key at each edit request.
        ListWindowHooks::instance().editRecord = [&edited](ListWindow &w) { edited << w.currentKey(); };
        writeSetting("PersonList", "PersonGroup", "gr1");
        auto w = openList("Person");
        w->setCurrentRow(2);
        // Return and a double click on row 2 both edit person 2.
        QTest::keyClick(w->grid(), Qt::Key_Return);
        emit w->grid()->doubleClicked(w->gridModel()->index(1, 1));
        QCOMPARE(edited, QList<qint64>({2, 2}));
        QVERIFY(w->selectNode("gr3")); // the blank row of an empty group
        // The blank row has key 0, so Edit does nothing.
        w->findChild<QToolButton *>("cmdEdit")->click();
        QCOMPARE(edited.size(), 2);
        // Cleared before the picker is created, so it does not see the editRecord hook.
        ListWindowHooks::instance() = {};

        // The picker's window offers no printing, deleting or charts.
        ListWindow picker(nullptr, ListWindow::Role::Picker);
        picker.setKind(RecordKind::Task);
        picker.show();
        QVERIFY(!picker.findChild<QToolButton *>("cmdPrint")->isVisible());
        QVERIFY(!picker.findChild<QToolButton *>("cmdDelete")->isVisible());
        QVERIFY(!picker.chartToggle()->isVisible());
        // The picker's grouping combo starts with Categories.
        QCOMPARE(picker.findChild<QComboBox *>("cmbGroup")->itemText(0), QStringLiteral("Categories"));
    }

    void layoutIsSavedAndRestored()
    {
        writeSetting("PersonList", "PersonGroup", "gr1");
        {
            // The scope ends the first window before the second one opens.
            auto w = openList("Person");
            w->grid()->setColumnWidth(2, 150);
            w->close();
        }
        // The dpi of a fresh widget stands for the grid's dpi. Twips are px × 1440 / dpi.
        const int dpi = QWidget().logicalDpiX();
        QCOMPARE(GridLayoutStore("Person").width(2, 0), 150 * 1440 / dpi);
        auto w = openList("Person");
        // Restoring converts twips back to pixels, which allows one pixel of rounding.
        QVERIFY(qAbs(w->grid()->columnWidth(2) - 150) <= 1);
    }
};

QTEST_MAIN(tst_ListWindow)
#include "tst_ListWindow.moc"
