/*
 * Checks the group helpers against small hand-built tables. hierarchyOrder flattens parent links
 * into a sorted, indented list, and groupAndDescendants collects a subtree. GroupTree stores
 * string-keyed nodes and answers path and ancestor queries. ListOptionsState drives the list
 * options dialog: load fills the shown and available columns, the move calls reorder them, and
 * accept writes both lists plus an optional period into settings kept under a temporary program
 * folder.
 */
#include "core/app/settings/ProgramFolder.h"
#include "core/app/settings/Settings.h"
#include "core/lists/ColumnSet.h"
#include "core/lists/GroupHierarchy.h"
#include "core/lists/GroupTree.h"
#include "core/lists/ListOptionsState.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tess;

class tst_GroupHierarchy : public QObject
{
    Q_OBJECT

private slots:
    void treeOrderWithIndent()
    {
        // Sub-group 4 comes before its parent 5 in id order; 6 is its own
        // parent; 7 hangs under a missing group.
        const QVector<GroupRow> rows = {{1, "Sales", 0}, {2, "Admin", 0}, {3, "North", 1},
                                        {4, "East", 5},  {5, "Zeta", 1},  {6, "Loop", 6}, {7, "Lost", 99}};
        QStringList names;
        for (const OrderedGroup &g : hierarchyOrder(rows))
            names << g.name;
        // Groups that loop to themselves or point at a missing parent are sorted by name among the
        // top-level groups. Each level adds one more space before the dash, so East, under Zeta
        // under Sales, gets three.
        QCOMPARE(names, QStringList({"Admin", "Loop", "Lost", "Sales", "  -North", "  -Zeta", "   -East"}));
        QCOMPARE(hierarchyOrder({}).size(), 0);
        const auto ordered = hierarchyOrder(rows);
        // The last entry is the grandchild East, and its path has one six-digit segment for each
        // of its three levels.
        QCOMPARE(ordered.last().ierarch, QStringLiteral("000006.000007.000002"));
    }

    void descendantsCannotBecomeParent()
    {
        const QVector<GroupRow> rows = {{1, "A", 0}, {2, "B", 1}, {3, "C", 2}, {4, "D", 0}};
        // The result holds the group and every group below it, whether a child or a grandchild; a
        // group with no children gives only itself.
        QCOMPARE(groupAndDescendants(rows, 1), QVector<int>({1, 2, 3}));
        QCOMPARE(groupAndDescendants(rows, 4), QVector<int>({4}));
    }

    void treeStore()
    {
        GroupTree tree;
        // add returns the new node's index, counting from 0 in insertion order.
        QVERIFY(tree.add({"", "gr", "Root"}) == 0);
        QVERIFY(tree.add({"gr", "grcat1", "Cat"}) == 1);
        QVERIFY(tree.add({"grcat1", "gr5", "Rec"}) == 2);
        // A parent key not yet in the tree and a key already added are both refused with -1, and
        // neither is stored.
        QCOMPARE(tree.add({"gr9", "gr6", "Orphan"}), -1);
        QCOMPARE(tree.add({"gr", "gr5", "Twice"}), -1);
        QCOMPARE(tree.nearestCategoryAncestor("gr5"), QStringLiteral("grcat1"));
        // The root has no category above it, so the answer is an empty string.
        QCOMPARE(tree.nearestCategoryAncestor("gr"), QString());
        QCOMPARE(tree.path("gr5"), QStringList({"gr", "grcat1", "gr5"}));
    }

    void optionsDialogState()
    {
        QTemporaryDir home;
        // Pointing the program folder at a fresh temporary directory makes load start from the
        // kind's defaults and keeps the written settings out of real files.
        ProgramFolder::setPath(home.path());
        const ListKindInfo &user = *listKindInfo("User");
        ListOptionsState state(user);
        state.load();
        QCOMPARE(state.shown(), QVector<int>({1, 2}));
        QCOMPARE(state.available(), QVector<int>({3, 4})); // "Category", "Type"
        // Index 1 of the available list is column 4; it goes to the end of the shown list, and its
        // new index, 2, is returned.
        QCOMPARE(state.select(1), 2);                       // Type to the end
        QCOMPARE(state.moveUp(2), 1);
        // Moving past either end returns -1 and leaves the order unchanged.
        QCOMPARE(state.moveUp(0), -1);
        QCOMPARE(state.moveDown(2), -1);
        QCOMPARE(state.shown(), QVector<int>({1, 4, 2}));
        // The removed column is placed by caption in the available list, and its position there is
        // returned.
        QCOMPARE(state.unselect(0), 1); // "User Name" sorts after "Category"
        QCOMPARE(state.available(), QVector<int>({3, 1}));
        QVERIFY(!state.hasPeriod());
        QVERIFY(state.accept({}));
        // The available list is saved one item per key and ends with a -1 item; the shown list
        // goes to List2 keys, and unused slots read -1.
        QCOMPARE(readSetting("UserList", "List1Item0"), QStringLiteral("3"));
        QCOMPARE(readSetting("UserList", "List1Item1"), QStringLiteral("1"));
        QCOMPARE(readSetting("UserList", "List1Item2"), QStringLiteral("-1"));
        QCOMPARE(readSetting("UserList", "List2Item1"), QStringLiteral("2"));
        QCOMPARE(readSetting("UserList", "List2Item24"), QStringLiteral("-1"));
        QCOMPARE(ColumnSet::readRaw("User"), QVector<int>({4, 2}));

        // An empty "Show Fields:" list leaves the file alone; the period is
        // written for kinds that have one.
        ListOptionsState task(*listKindInfo("Task"));
        task.load();
        while (!task.shown().isEmpty())
            task.unselect(0);
        // The period argument is start, finish and whether it is shown; Task has a period, so it
        // is saved even though the column file is not.
        QVERIFY(task.accept({QDate(2024, 1, 2), QDate(2024, 2, 3), true}));
        QCOMPARE(ColumnSet::readRaw("Task"), QVector<int>({1, 3, 4, 6}));
        const ListSettings::Period p = ListSettings("Task").period();
        QCOMPARE(p.start, QDate(2024, 1, 2));
        QCOMPARE(p.finish, QDate(2024, 2, 3));
        QVERIFY(p.show);
        // Person has no stored period in this folder, and asking from 1 May gives a finish of 31
        // May.
        QCOMPARE(ListSettings("Person").period(QDate(2024, 5, 1)).finish, QDate(2024, 5, 31));
    }
};

QTEST_GUILESS_MAIN(tst_GroupHierarchy)
#include "tst_GroupHierarchy.moc"
