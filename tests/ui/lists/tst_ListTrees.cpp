/*
 * Tests the task and document lists' group trees on a small project, task and person database. It
 * covers the project tree with lazily loaded categories, the time tree of months and days,
 * documents grouped by persons, an active filter joined to a node's condition, AfterEdit and the
 * chart toggle. init builds the fixture database and a scripted prompter for every test, and
 * cleanup tears both down and clears the window hooks. Each test writes its group mode or node to
 * the settings before opening a window, so that the window openList creates starts in that state.
 */
#include "ListTestDatabase.h"
#include "ScriptedPrompter.h"

#include "core/app/settings/Settings.h"
#include "core/lists/GridLayoutStore.h"
#include "ui/lists/GroupTreeModel.h"
#include "ui/lists/ListTableModel.h"
#include "ui/lists/ListWindowHooks.h"
#include "core/lists/NodeKey.h"
#include "ui/lists/ListWindow.h"
#include "core/schema/Schema.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>

using namespace tess;

// The task list's trees (projects and time), the filter join, AfterEdit
// and the chart's place in the window.
class tst_ListTrees : public QObject
{
    Q_OBJECT

private:
    // Recreated in init, so every test starts from the same three projects and three tasks.
    std::unique_ptr<ListTestDatabase> m_db;
    std::shared_ptr<ScriptedPrompter> m_prompter;

    void addTask(int key, const QString &name, int project, const QDateTime &start, const QDateTime &end)
    {
        m_db->exec(QStringLiteral("insert into Task (PKey, TskName, Project, StartDate, DeliveryDate, Categories) "
                                  "values (%1, '%2', %3, '%4', '%5', 0)")
                       .arg(key).arg(name).arg(project)
                       .arg(Schema::sqliteDateTime(start), Schema::sqliteDateTime(end)));
    }
    std::unique_ptr<ListWindow> openList(const QString &kind)
    {
        auto w = std::make_unique<ListWindow>();
        // The kind name is dereferenced without a check, so it must be a name recordKindNamed
        // knows.
        w->setKind(*recordKindNamed(kind));
        w->resize(900, 600);
        // Shown, so the later isVisible and isExpanded checks reflect a real window.
        w->show();
        return w;
    }
    // Captions of the direct children of the node with that key, in tree order. The key must
    // already be in the tree.
    static QStringList childCaptions(ListWindow &w, const QString &key)
    {
        QStringList out;
        const GroupTree &t = w.treeModel()->tree();
        for (int c : t.node(t.indexOf(key)).children)
            out << t.node(c).caption;
        return out;
    }
    // Keys of every grid row, sorted so the comparisons do not depend on the list's sort order.
    static QList<qint64> shownKeys(ListWindow &w)
    {
        QList<qint64> keys;
        for (int r = 0; r < w.rowCount(); ++r)
            keys << w.gridModel()->keyAt(r);
        std::sort(keys.begin(), keys.end());
        return keys;
    }

private slots:
    void init()
    {
        m_db = std::make_unique<ListTestDatabase>();
        m_prompter = std::make_shared<ScriptedPrompter>();
        Prompter::install(m_prompter);
        // Group 1 is a project category. Office is in it through Categories=1, while Abutment
        // hangs under Bridge through Parent=1.
        m_db->exec("insert into ProjectGroup (GroupID, GroupName, Parent, Code) values (1, 'Internal', 0, 1)");
        m_db->exec("insert into Project (PKey, ProjectName, Parent, Categories) values (1, 'Bridge', 0, 0)");
        m_db->exec("insert into Project (PKey, ProjectName, Parent, Categories) values (2, 'Abutment', 1, 0)");
        m_db->exec("insert into Project (PKey, ProjectName, Parent, Categories) values (3, 'Office', 0, 1)");
        // March 2024: a task from 09:00 on the 5th to the 6th, one starting on
        // the 31st at noon, one in April.
        addTask(1, "Survey", 1, QDateTime(QDate(2024, 3, 5), QTime(9, 0)), QDateTime(QDate(2024, 3, 6), QTime(17, 0)));
        // Pour runs from the end of March into April, so it belongs to both month nodes.
        addTask(2, "Pour", 2, QDateTime(QDate(2024, 3, 31), QTime(12, 0)), QDateTime(QDate(2024, 4, 2), QTime(12, 0)));
        addTask(3, "Paint", 3, QDateTime(QDate(2024, 4, 10), QTime(8, 0)), QDateTime(QDate(2024, 4, 11), QTime(8, 0)));
    }
    void cleanup()
    {
        // Hooks that a test set (filter, chart) are cleared so they cannot act in the next test.
        ListWindowHooks::instance() = {};
        Prompter::install(std::make_shared<ConsolePrompter>());
        m_prompter.reset();
        // The database goes last, because its destructor resets the list environment that the
        // windows used.
        m_db.reset();
    }

    void projectsTree()
    {
        // Group mode 5 opens the task list on the project tree.
        writeSetting("TaskList", "GroupTask", "5");
        auto w = openList("Task");
        QCOMPARE(w->treeMode(), QStringLiteral("Project"));
        QCOMPARE(w->findChild<QToolButton *>("chkGantt")->toolTip(), QStringLiteral("Gantt chart"));
        // The root lists the category first and then the only top-level project. Office stays
        // inside its still closed category, which has no children yet.
        QCOMPARE(childCaptions(*w, "gr"), QStringList({"Internal", "Bridge"}));
        QCOMPARE(childCaptions(*w, "gr1"), QStringList({"Abutment"}));
        QCOMPARE(childCaptions(*w, "grcat1"), QStringList());
        // Double click opens the category, colours it and loads its projects.
        emit w->tree()->doubleClicked(w->treeModel()->indexOfKey("grcat1"));
        QCOMPARE(childCaptions(*w, "grcat1"), QStringList({"Office"}));
        QVERIFY(w->tree()->isExpanded(w->treeModel()->indexOfKey("grcat1")));
        // gr2 is project 2, Abutment, and only task 2 belongs to it.
        QVERIFY(w->selectNode("gr2"));
        QCOMPARE(w->wherePart(), QStringLiteral(" where Project=2"));
        QCOMPARE(shownKeys(*w), QList<qint64>({2}));
    }

    void timeTree()
    {
        // Group mode 6 opens the task list on the time tree.
        writeSetting("TaskList", "GroupTask", "6");
        auto w = openList("Task");
        QCOMPARE(w->treeModel()->captionOf("gr"), QStringLiteral("Time"));
        QCOMPARE(childCaptions(*w, "gr").size(), 2); // March and April
        // A month node starts without day nodes. They are built only when the month opens.
        QVERIFY(w->treeModel()->isWaitingForChildren("grmon2024-03"));
        QVERIFY(w->selectNode("grmon2024-03"));
        // Task 2 overlaps both months, so March shows tasks 1 and 2 and April shows tasks 2 and 3.
        QCOMPARE(shownKeys(*w), QList<qint64>({1, 2}));
        QVERIFY(w->selectNode("grmon2024-04"));
        QCOMPARE(shownKeys(*w), QList<qint64>({2, 3}));

        // Days appear when their month opens; a remembered day opens it.
        const QString day = NodeKey::day(QDate(2024, 3, 5));
        QVERIFY(w->selectNode(day));
        // Selecting a day inside the closed month built all 31 days of March.
        QCOMPARE(childCaptions(*w, "grmon2024-03").size(), 31);
        QCOMPARE(shownKeys(*w), QList<qint64>({1}));
        const GroupTree &tree = w->treeModel()->tree();
        QCOMPARE(tree.node(tree.indexOf(NodeKey::day(QDate(2024, 3, 9)))).color, 255); // Saturday
        // Only task 2 touches 31 March: it starts at noon that day, while task 1 ended on the 6th.
        QVERIFY(w->selectNode(NodeKey::day(QDate(2024, 3, 31))));
        QCOMPARE(shownKeys(*w), QList<qint64>({2}));

        // Closing saves the selected day, and the new window restores it, opening March first.
        w->close();
        auto again = openList("Task");
        QCOMPARE(again->selectedNodeKey(), NodeKey::day(QDate(2024, 3, 31)));
        QCOMPARE(shownKeys(*again), QList<qint64>({2}));
    }

    void documentsByPersons()
    {
        m_db->exec("insert into PersonGroup (GroupID, GroupName, Parent, Code) values (1, 'Staff', 0, 1)");
        m_db->exec("insert into Person (PKey, FirstName, LastName, Categories) values (1, 'Ann', 'Zeller', 0)");
        m_db->exec("insert into Person (PKey, FirstName, LastName, Categories) values (2, 'Bob', 'Adams', 1)");
        m_db->exec("insert into Document (PKey, DocumentName, PersonFrom, PersonTo) values (1, 'A', 2, 0)");
        m_db->exec("insert into Document (PKey, DocumentName, PersonFrom, PersonTo) values (2, 'B', 1, 2)");
        m_db->exec("insert into Document (PKey, DocumentName, PersonFrom, PersonTo) values (3, 'C', 1, 0)");
        // Group mode 7 groups documents by persons.
        writeSetting("DocumentList", "GroupDocument", "7");
        auto w = openList("Document");
        QCOMPARE(w->treeMode(), QStringLiteral("Person"));
        QCOMPARE(w->treeModel()->captionOf("gr"), QStringLiteral("Documents by Persons"));
        // Persons are captioned last name first. Bob is in category 1, so only Ann sits at the
        // root beside the Staff category.
        QCOMPARE(childCaptions(*w, "gr"), QStringList({"Staff", "Zeller Ann"}));
        // Expanding the category, without a double click, is enough to load its persons.
        w->tree()->expand(w->treeModel()->indexOfKey("grcat1"));
        QCOMPARE(childCaptions(*w, "grcat1"), QStringList({"Adams Bob"}));
        QVERIFY(w->selectNode("gr2"));
        // A person matches as sender or receiver: documents 1 (from Bob) and 2 (to Bob), but not
        // 3.
        QCOMPARE(w->wherePart(), QStringLiteral(" where (PersonFrom=2 OR PersonTo=2)"));
        QCOMPARE(shownKeys(*w), QList<qint64>({1, 2}));
    }

    void filterJoinsWithBrackets()
    {
        m_db->exec("insert into Company (PKey, CompanyName, Categories, Parent) values (1, 'Acme', 0, 0)");
        m_db->exec("insert into Document (PKey, DocumentName, CompanyFrom, CompanyTo, Status) values (1, 'A', 1, 0, 1)");
        m_db->exec("insert into Document (PKey, DocumentName, CompanyFrom, CompanyTo, Status) values (2, 'B', 0, 1, 2)");
        m_db->exec("insert into Document (PKey, DocumentName, CompanyFrom, CompanyTo, Status) values (3, 'C', 0, 0, 2)");
        // The filter lives in this local, so the edit hook can clear it and the next query reads
        // it as empty.
        QString filter = QStringLiteral("Status=2");
        ListWindowHooks::instance().activeFilter = [&filter](const QString &) { return filter; };
        ListWindowHooks::instance().editFilter = [&filter](const QString &, QWidget *) {
            filter.clear();
            return QString();
        };
        writeSetting("DocumentList", "GroupDocument", "4");
        writeSetting("DocumentList", "Company", "gr1");
        auto w = openList("Document");
        // wherePart holds only the node's condition. The active filter is added on top of it when
        // the list queries, as the rows below show.
        QCOMPARE(w->wherePart(), QStringLiteral(" where (CompanyFrom=1 OR CompanyTo=1)"));
        // Without the brackets document 3 would slip in through the OR.
        QCOMPARE(shownKeys(*w), QList<qint64>({2}));
        auto *button = w->findChild<QToolButton *>("cmdFilter");
        // filterActive marks the button while a filter is in force.
        QVERIFY(button->property("filterActive").toBool());
        button->click(); // the dialog switches the filter off
        // With the filter cleared, the node's condition alone gives documents 1 and 2.
        QCOMPARE(shownKeys(*w), QList<qint64>({1, 2}));
        QVERIFY(!button->property("filterActive").toBool());
    }

    void afterEditRefreshesTheRow()
    {
        m_db->exec("insert into PersonGroup (GroupID, GroupName, Parent, Code) values (1, 'Staff', 0, 1)");
        // Forty persons in group 1, each with phone '1'.
        for (int i = 1; i <= 40; ++i)
            m_db->exec(QStringLiteral("insert into Person (PKey, FirstName, LastName, Phone, Categories) "
                                      "values (%1, 'F%1', 'L%1', '1', 1)").arg(i));
        writeSetting("PersonList", "PersonGroup", "gr1");
        auto w = openList("Person");
        // The phone is changed behind the window's back, so only AfterEdit can bring the new value
        // into the grid.
        m_db->exec("update Person set Phone='999' where PKey=30");
        // AfterEdit with node gr1 and key 30 reloads the list and moves to that record.
        w->AfterEdit("gr1", 30, 0);
        QCOMPARE(w->currentKey(), 30);
        // currentRow counts from 1: record 30 of the counter is grid row 29, and column 4 is
        // Phone.
        QCOMPARE(w->gridModel()->text(w->currentRow() - 1, 4), QStringLiteral("999"));
        QCOMPARE(w->findChild<QLineEdit *>("txtCount")->text(), QStringLiteral("30/40"));
        w->AfterEdit("", 1, 0); // nothing without a node
        QCOMPARE(w->currentKey(), 30);
    }

    void chartNeverOverwritesTheListLayout()
    {
        m_db->exec("insert into PersonGroup (GroupID, GroupName, Parent, Code) values (1, 'Staff', 0, 1)");
        writeSetting("PersonList", "PersonGroup", "gr1");
        int toggles = 0;
        // The hook hands the window a chart widget when the chart is switched on and removes it
        // when it is switched off. The count shows how often the toggle fired.
        ListWindowHooks::instance().chartToggled = [&toggles](ListWindow &w, bool on) {
            ++toggles;
            w.setChartWidget(on ? new QWidget : nullptr);
        };
        auto w = openList("Person");
        // The width set before the chart appears is the width the store must keep.
        w->grid()->setColumnWidth(2, 150);
        w->chartToggle()->click();
        QVERIFY(w->isChartShown());
        w->grid()->setColumnWidth(2, 30); // whatever the chart does to the grid
        w->requery();
        // Closing saves the layout. The store must hold the 150 px width, not the 30 px the chart
        // left.
        w->close();
        const int dpi = w->grid()->logicalDpiX();
        // Widths are stored in twips, px × 1440 / dpi. For example, 150 px at 96 dpi is 2250.
        QCOMPARE(GridLayoutStore("Person").width(2, 0), 150 * 1440 / dpi);
        // requery and close did not fire the hook a second time.
        QCOMPARE(toggles, 1);
    }
};

QTEST_MAIN(tst_ListTrees)
#include "tst_ListTrees.moc"
