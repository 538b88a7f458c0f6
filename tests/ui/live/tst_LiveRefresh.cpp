// Another program writes rows through its own connection and the change
// log tells this one (LiveChanges::publish stands in for the sources): the
// open list changes, adds and removes those rows in place, keeping the
// user's current row, selection and scroll; the tree takes renamed, new and
// removed groups without closing; an open editor shows the bar. Nothing
// moves while a modal dialog is up or the user types. On each engine.

#include "EngineDatabases.h"
#include "ScriptedPrompter.h"

#include "core/app/settings/ProgramFolder.h"
#include "core/app/settings/Settings.h"
#include "core/live/ChangeAuthor.h"
#include "core/live/LiveChanges.h"
#include "core/live/LiveSession.h"
#include "ui/editors/LiveChangeBar.h"
#include "ui/editors/task/TaskEditor.h"
#include "ui/lists/GroupTreeModel.h"
#include "ui/lists/ListLiveRefresh.h"
#include "ui/lists/ListTableModel.h"
#include "ui/lists/ListWindow.h"
#include "ui/lists/ListWindowHooks.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTreeView>

using namespace tess;

namespace {

// Builds one change-log entry in the shape another program would log; the user and the fixed time
// here are what editorShowsTheBar uses to build the bar text it expects, and every entry carries
// seq 1.
ChangeEntry entry(const QString &table, qint64 key, ChangeKind kind)
{
    ChangeEntry e;
    e.seq = 1;
    e.table = table;
    e.key = key;
    e.kind = kind;
    e.user = QStringLiteral("bob");
    e.origin = QStringLiteral("0123456789abcdef"); // another program
    e.at = QDateTime(QDate(2024, 6, 3), QTime(14, 5));
    return e;
}

// Most slots check the list or editor straight after this returns, so they expect a published
// batch to be applied during the call unless the list is held back, as in waitsUntilTheUserIsFree.
void publish(std::initializer_list<ChangeEntry> entries) { LiveChanges::instance().publish(ChangeEntries(entries)); }

} // namespace

// One object runs every slot for a single engine; main makes one per engine, so the per-engine
// connections and the shared database live only as long as that run.
class tst_LiveRefresh : public QObject
{
    Q_OBJECT

public:
    explicit tst_LiveRefresh(QString engine) : m_engine(std::move(engine)) {}

private:
    QString m_engine;
    // Created in initTestCase and dropped in cleanupTestCase, so every slot of one engine shares
    // one database.
    EngineDatabases m_dbs;
    std::unique_ptr<DataGateway> m_gw;    // this program's
    std::unique_ptr<DataGateway> m_other; // the other program's connection
    // Replaced in each init, so its queued answers and recorded texts belong to the current slot
    // only.
    std::shared_ptr<ScriptedPrompter> m_prompter;

    // A failing QVERIFY2 here returns from this helper only: the failure is recorded, but the
    // calling slot goes on to its next line.
    void other(const QString &sql)
    {
        const QString error = EngineDatabases::execError(*m_other, sql);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    // Categories holds the group number, so the third argument decides which tree node shows the
    // person; FirstName becomes P followed by the key.
    void addPerson(int key, const QString &last, int group)
    {
        other(QStringLiteral("insert into Person (PKey, FirstName, LastName, Phone, Categories, cType) "
                             "values (%1, 'P%1', '%2', '555', %3, 0)")
                  .arg(key)
                  .arg(last)
                  .arg(group));
    }
    // Saves gr1 as the node to open, so the list shows group 1 with its 60 rows from init.
    std::unique_ptr<ListWindow> openPersons()
    {
        writeSetting("PersonList", "PersonGroup", "gr1");
        auto w = std::make_unique<ListWindow>();
        w->setKind(RecordKind::Person);
        w->resize(900, 400);
        w->show();
        return w;
    }
    // A negative row means the key is not in the list; lastName and theLogCarriesTheOthersWrites
    // both depend on that.
    static int rowOf(ListWindow &w, qint64 key) { return w.gridModel()->rowOfKey(key); }
    static QString lastName(ListWindow &w, qint64 key)
    {
        const int row = rowOf(w, key);
        // The column is looked up by field name, so column order does not matter; an empty result
        // matches an empty shown column in rowsChangeInPlace_data.
        return row < 0 ? QString() : w.gridModel()->text(row, w.fieldNames().indexOf(QStringLiteral("LastName")));
    }
    // topRow counts from 1, hence the minus one: key 130 sits in row 29, placeUser sets the top to
    // 30, and keyAt(29) gives 130 back.
    static qint64 topKey(ListWindow &w) { return w.gridModel()->keyAt(w.topRow() - 1); }
    // Current row 40, rows 40..42 selected, row 30 at the top.
    static void placeUser(ListWindow &w)
    {
        // selectKey makes 140 the current record before the wider selection is added.
        w.selectKey(140);
        auto *sel = w.grid()->selectionModel();
        // The range runs from key 140's row to key 142's row; the Rows flag widens it to whole
        // rows, so three rows end up selected.
        sel->select(QItemSelection(w.gridModel()->index(rowOf(w, 140), 0), w.gridModel()->index(rowOf(w, 142), 1)),
                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
        w.setTopRow(rowOf(w, 130) + 1);
    }
    // Everything is checked by key, not by row, so the check still passes when rows above shift,
    // for example when deleting 110 moves key 140 from row 39 to row 38.
    static void checkPlace(ListWindow &w)
    {
        QCOMPARE(w.currentKey(), qint64(140));
        QList<qint64> selected;
        for (const QModelIndex &i : w.grid()->selectionModel()->selectedRows())
            selected << w.gridModel()->keyAt(i.row());
        // Sorted because selectedRows gives no promised order.
        std::sort(selected.begin(), selected.end());
        QCOMPARE(selected, (QList<qint64>{140, 141, 142}));
        QCOMPARE(topKey(w), qint64(130));
    }

private slots:
    void initTestCase()
    {
        // create returns an error text; empty means the databases were made.
        QVERIFY(m_dbs.create(QStringLiteral("live_refresh")).isEmpty());
        m_gw = m_dbs.gatewayFor(m_engine);
        // QSKIP in initTestCase skips every slot for this engine.
        if (!m_gw)
            QSKIP("no test PostgreSQL server");
        // A second connection to the same database, so its writes come from a session apart from
        // this program's own.
        m_other = m_dbs.gatewayFor(m_engine);
        ProgramFolder::setPath(m_dbs.dir.path());
        auto &env = ListEnvironment::instance();
        // The lambda hands out m_gw's pointer; cleanupTestCase clears the environment before
        // resetting m_gw, so the hook never outlives the gateway.
        env.gateway = [this] { return m_gw.get(); };
        env.currentUser = [] {
            CurrentUser u;
            u.loggedIn = true;
            u.userKey = 1;
            u.status = 0;
            return u;
        };
        env.rights = [] { return Rights::all(); };
        // Any record pick made by the editor yields key 0 and shows nothing.
        TaskEditor::recordPicker() = [](RecordKind, qint64, QWidget *, const QString &) { return qint64(0); };
    }
    void cleanupTestCase()
    {
        // Hooks are cleared before the gateways and databases go away.
        TaskEditor::recordPicker() = nullptr;
        ListEnvironment::instance() = {};
        m_gw.reset();
        m_other.reset();
        m_dbs.drop();
    }
    void init()
    {
        // A fresh prompter per slot keeps texts().size() in editorShowsTheBar counting only that
        // slot's prompts.
        m_prompter = std::make_shared<ScriptedPrompter>();
        Prompter::install(m_prompter);
        // Emptied through the other connection, so each slot starts from the same rows on both
        // engines.
        for (const char *table : {"Task", "Project", "Person", "PersonGroup"})
            other(QStringLiteral("delete from ") + QLatin1String(table));
        other("insert into PersonGroup (GroupID, GroupName, Parent, Code) values (1, 'Staff', 0, 1)");
        other("insert into PersonGroup (GroupID, GroupName, Parent, Code) values (2, 'Clients', 0, 1)");
        other("insert into PersonGroup (GroupID, GroupName, Parent, Code) values (3, 'Old', 0, 1)");
        // Keys 101..160 in group 1, named so that key order is name order.
        for (int k = 101; k <= 160; ++k)
            addPerson(k, QStringLiteral("N%1").arg(k), 1);
        // Key 201 lives in group 2, outside the opened node; it is the record moved in by the
        // moved into the node row.
        addPerson(201, "Other", 2);
    }
    // Puts the console prompter back so scripted answers never reach later code.
    void cleanup() { Prompter::install(std::make_shared<ConsolePrompter>()); }

    // What the other program did, the entry it logged, and what the list
    // shows after: the record's row (or none), the row count; the user's
    // place stays in every case and the grid is never read as a whole.
    void rowsChangeInPlace_data()
    {
        // For example, new elsewhere inserts into group 2, so the node keeps 60 rows and shows no
        // row for key 171, while moved into the node brings 201 in and gives 61.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<qint64>("key");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("shown"); // the row's last name; empty: no row
        QTest::addColumn<int>("rows");
        QTest::newRow("changed") << "update Person set LastName='Changed' where PKey=125" << qint64(125)
                                 << int(ChangeKind::Update) << "Changed" << 60;
        QTest::newRow("new in the node") << "insert into Person (PKey, FirstName, LastName, Categories) values (170, 'X', 'New', 1)"
                                         << qint64(170) << int(ChangeKind::Insert) << "New" << 61;
        QTest::newRow("new elsewhere") << "insert into Person (PKey, FirstName, LastName, Categories) values (171, 'X', 'Far', 2)"
                                       << qint64(171) << int(ChangeKind::Insert) << "" << 60;
        QTest::newRow("deleted") << "delete from Person where PKey=110" << qint64(110) << int(ChangeKind::Delete) << ""
                                 << 59;
        QTest::newRow("moved out of the node") << "update Person set Categories=2 where PKey=150" << qint64(150)
                                               << int(ChangeKind::Update) << "" << 59;
        QTest::newRow("moved into the node") << "update Person set Categories=1 where PKey=201" << qint64(201)
                                             << int(ChangeKind::Update) << "Other" << 61;
    }
    void rowsChangeInPlace()
    {
        QFETCH(QString, sql);
        QFETCH(qint64, key);
        QFETCH(int, kind);
        QFETCH(QString, shown);
        QFETCH(int, rows);
        auto w = openPersons();
        QCOMPARE(w->rowCount(), 60);
        placeUser(*w);
        // Made after placeUser, so only resets caused by the published change are counted.
        QSignalSpy resets(w->gridModel(), &QAbstractItemModel::modelReset);
        other(sql);
        publish({entry("Person", key, ChangeKind(kind))});
        QCOMPARE(lastName(*w, key), shown);
        QCOMPARE(w->rowCount(), rows);
        checkPlace(*w);
        QCOMPARE(resets.count(), 0);
        // The count box must follow the new total, for example ending in /59 after a deletion, and
        // the current row after the shift.
        QCOMPARE(w->findChild<QLineEdit *>("txtCount")->text(), QStringLiteral("%1/%2").arg(w->currentRow()).arg(rows));
    }

    // A sorted list puts a new or changed record where the sort wants it.
    void sortedListPlacesNewRows()
    {
        auto w = openPersons();
        // Sorted by last name, and descending first, so N160 heads the list.
        w->sortByColumn(w->fieldNames().indexOf(QStringLiteral("LastName"))); // descending first
        QCOMPARE(w->gridModel()->keyAt(0), qint64(160));
        other("insert into Person (PKey, FirstName, LastName, Categories) values (172, 'X', 'N1305', 1)");
        other("update Person set LastName='Z' where PKey=101");
        publish({entry("Person", 172, ChangeKind::Insert), entry("Person", 101, ChangeKind::Update)});
        // Z sorts above every N name, so the renamed record 101 moves to the top.
        QCOMPARE(w->gridModel()->keyAt(0), qint64(101));
        // Compared as text, N130 < N1305 < N131, so in descending order key 172 lands just above
        // key 130.
        QCOMPARE(rowOf(*w, 172), rowOf(*w, 130) - 1); // N1305 sorts between N131 and N130
    }

    // Many rows at once (key 0), or more than the list reads by key: the
    // node is read again, and the user's place found again by record.
    void manyRowsReadTheNodeAgain_data()
    {
        // summary sends one entry with key 0; otherwise the batch holds one key more than
        // MaxKeyedRows, keys 101 upward.
        QTest::addColumn<bool>("summary");
        QTest::newRow("summary entry") << true;
        QTest::newRow("too many keys") << false;
    }
    void manyRowsReadTheNodeAgain()
    {
        QFETCH(bool, summary);
        auto w = openPersons();
        placeUser(*w);
        // Renames all of group 1, then deletes keys 101 to 109: 60 minus 9 leaves 51 rows, and
        // keys 130 and 140 to 142 survive, so the user's place can still be found.
        other("update Person set LastName='All' where Categories=1");
        other("delete from Person where PKey < 110");
        ChangeEntries entries;
        if (summary) {
            entries << entry("Person", 0, ChangeKind::Update);
        } else {
            for (int k = 1; k <= ListLiveRefresh::MaxKeyedRows + 1; ++k)
                entries << entry("Person", 100 + k, ChangeKind::Update);
        }
        // entries is already a ChangeEntries, so it goes to publish directly.
        LiveChanges::instance().publish(entries);
        QCOMPARE(w->rowCount(), 51);
        QCOMPARE(lastName(*w, 155), QStringLiteral("All"));
        checkPlace(*w);
    }

    // Hidden, behind a modal dialog or under the user's typing the list
    // waits, gathering entries; then it catches up.
    void waitsUntilTheUserIsFree_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::newRow("hidden") << "hidden";
        QTest::newRow("modal dialog") << "modal";
        QTest::newRow("typing") << "typing";
    }
    void waitsUntilTheUserIsFree()
    {
        QFETCH(QString, obstacle);
        auto w = openPersons();
        // Created in every case, but shown only for the modal obstacle.
        QDialog dialog;
        // A focus target inside the list window that is not the grid, so focus there counts as
        // typing.
        auto *box = new QLineEdit(w->buttonBar());
        w->buttonBar()->layout()->addWidget(box);
        if (obstacle == u"hidden") {
            w->hide();
        } else if (obstacle == u"modal") {
            dialog.setWindowModality(Qt::ApplicationModal);
            dialog.show();
            QTRY_VERIFY(QApplication::activeModalWidget() == &dialog);
        } else {
            // The window must be active for setFocus to put keyboard focus in the box.
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w.get()));
            box->setFocus();
        }
        other("update Person set LastName='Later' where PKey=120");
        other("delete from Person where PKey=121");
        // Two separate batches: both must be held and applied once the obstacle is gone.
        publish({entry("Person", 120, ChangeKind::Update)});
        publish({entry("Person", 121, ChangeKind::Delete)});
        QTest::qWait(700); // past a retry
        // Still the old name and all 60 rows, so neither batch was applied while the obstacle
        // stood.
        QCOMPARE(lastName(*w, 120), QStringLiteral("N120"));
        QCOMPARE(w->rowCount(), 60);

        // Lifts the obstacle: show the list, close the dialog, or move focus from the box to the
        // grid.
        if (obstacle == u"hidden")
            w->show();
        else if (obstacle == u"modal")
            dialog.close();
        else
            w->grid()->setFocus();
        // QTRY because catching up is not required to happen at once.
        QTRY_COMPARE(lastName(*w, 120), QStringLiteral("Later"));
        QCOMPARE(w->rowCount(), 59);
    }

    // The tree takes a renamed, a new and a removed group; the open nodes
    // stay open and the selected one selected.
    void treeTakesGroupChanges()
    {
        auto w = openPersons();
        // The selected node is group 2, whose only person is 201; the final rowCount of 1 shows
        // the grid still lists that node.
        QVERIFY(w->selectNode("gr2"));
        other("update PersonGroup set GroupName='Team' where GroupID=1");
        other("insert into PersonGroup (GroupID, GroupName, Parent, Code) values (4, 'Partners', 0, 1)");
        other("delete from PersonGroup where GroupID=3");
        publish({entry("PersonGroup", 1, ChangeKind::Update), entry("PersonGroup", 4, ChangeKind::Insert),
                 entry("PersonGroup", 3, ChangeKind::Delete)});
        const GroupTreeModel *tree = w->treeModel();
        QCOMPARE(tree->captionOf("gr1"), QStringLiteral("Team"));
        QCOMPARE(tree->captionOf("gr4"), QStringLiteral("Partners"));
        QVERIFY(!tree->tree().contains("gr3"));
        QCOMPARE(w->selectedNodeKey(), QStringLiteral("gr2"));
        // The first top-level node must still be expanded after the tree took the three changes.
        QVERIFY(w->tree()->isExpanded(tree->index(0, 0)));
        QCOMPARE(w->rowCount(), 1);
    }

    // An editor whose record another program changed shows who and when;
    // Reload reads the stored values (asking first when there are unsaved
    // edits), Keep mine leaves the edits; a deletion offers no Reload.
    void editorShowsTheBar_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("dirty");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("nameAfter");
        // answer is only read when a prompt is shown; in the rows without edits it stays in the
        // queue and is discarded with the prompter at the next init.
        QTest::newRow("reload") << int(ChangeKind::Update) << false << "cmdLiveReload" << int(Prompter::Answer::No) << "Theirs";
        QTest::newRow("reload over edits, yes") << int(ChangeKind::Update) << true << "cmdLiveReload"
                                                << int(Prompter::Answer::Yes) << "Theirs";
        QTest::newRow("reload over edits, no") << int(ChangeKind::Update) << true << "cmdLiveReload"
                                               << int(Prompter::Answer::No) << "Mine";
        QTest::newRow("keep mine") << int(ChangeKind::Update) << true << "cmdLiveKeep" << int(Prompter::Answer::No) << "Mine";
        // Nothing updates the row for the deleted case, so the name stays Dig after Keep mine.
        QTest::newRow("deleted") << int(ChangeKind::Delete) << false << "cmdLiveKeep" << int(Prompter::Answer::No) << "Dig";
    }
    void editorShowsTheBar()
    {
        QFETCH(int, kind);
        QFETCH(bool, dirty);
        QFETCH(QString, button);
        QFETCH(int, answer);
        QFETCH(QString, nameAfter);
        // The project is made first so task 501 has a project to belong to.
        other("insert into Project (PKey, ProjectName, PrFullName, StartDate, DeliveryDate, Parent) values "
              "(500, 'Road', 'Road', '2024-06-01 00:00:00', '2024-06-09 00:00:00', 0)");
        other("insert into Task (PKey, TskName, Project, StartDate, DeliveryDate) values "
              "(501, 'Dig', 500, '2024-06-01 08:00:00', '2024-06-03 08:00:00')");
        auto e = std::make_unique<TaskEditor>();
        e->setRequest(EditRequest::ofKey(501));
        e->loadRecord();
        e->show();
        auto *name = e->findChild<QLineEdit *>("txtTaskName");
        if (dirty) {
            // Typing over the selected text makes the name Mine and the editor dirty.
            name->selectAll();
            QTest::keyClicks(name, "Mine");
            QVERIFY(e->isDirty());
        }
        LiveChangeBar *bar = e->findChild<LiveChangeBar *>("liveChangeBar");
        QVERIFY(bar);
        QVERIFY(!bar->isVisible());
        // Not this record, or a new one: nothing to tell.
        publish({entry("Task", 502, ChangeKind::Update), entry("Project", 501, ChangeKind::Update),
                 entry("Task", 501, ChangeKind::Insert)});
        QVERIFY(!bar->isVisible());

        // Only an update writes a new name; the delete case publishes its entry without touching
        // the row.
        if (kind == int(ChangeKind::Update))
            other("update Task set TskName='Theirs' where PKey=501");
        publish({entry("Task", 501, ChangeKind(kind))});
        QVERIFY(bar->isVisible());
        // The expected text uses the locale's short time format for the entry's time.
        const QString time = QLocale().toString(QTime(14, 5), QLocale::ShortFormat);
        const QString text = (kind == int(ChangeKind::Delete) ? QStringLiteral("Deleted by bob at ")
                                                              : QStringLiteral("Changed by bob at ")) + time;
        QCOMPARE(bar->text(), text);
        QCOMPARE(bar->accessibleName(), text);
        QCOMPARE(bar->reloadButton()->isVisible(), kind != int(ChangeKind::Delete));
        // The bar must sit above the name field, both measured in the editor's coordinates.
        QVERIFY(bar->y() < e->findChild<QWidget *>("txtTaskName")->mapTo(e.get(), QPoint()).y());

        // Queued before the click; it is consumed only if the click leads to a prompt.
        m_prompter->answers.enqueue(Prompter::Answer(answer));
        bar->findChild<QPushButton *>(button)->click();
        QCOMPARE(name->text(), nameAfter);
        // A prompt appears only when Reload is clicked over unsaved edits.
        QCOMPARE(m_prompter->texts().size(), dirty && button == u"cmdLiveReload" ? 1 : 0);
        // The bar stays only when the user declines to reload over edits.
        QCOMPARE(bar->isVisible(), dirty && button == u"cmdLiveReload" && answer == int(Prompter::Answer::No));
    }

    // The whole way, with no publish standing in: the other program names
    // itself on its connection, its writes reach the log, this program's
    // source hears them, and the open list and editor follow.
    void theLogCarriesTheOthersWrites()
    {
        other("insert into Project (PKey, ProjectName, PrFullName, StartDate, DeliveryDate, Parent) values "
              "(510, 'Bridge', 'Bridge', '2024-06-01 00:00:00', '2024-06-09 00:00:00', 0)");
        other("insert into Task (PKey, TskName, Project, StartDate, DeliveryDate) values "
              "(511, 'Pour', 510, '2024-06-01 08:00:00', '2024-06-03 08:00:00')");
        // Starts listening on this program's connection under the name me; nothing is published by
        // hand from here on.
        LiveSession::begin(*m_gw, QStringLiteral("me"));
        QVERIFY(LiveChanges::instance().listening());
        QSqlDatabase theirs = m_other->database();
        // Names the other connection with a user and origin, so its writes reach the log under
        // that user and the bar text can be checked.
        QVERIFY(ChangeAuthor::set(theirs, QStringLiteral("bob"), QStringLiteral("0123456789abcdef")));
        auto w = openPersons();
        placeUser(*w);
        auto e = std::make_unique<TaskEditor>();
        e->setRequest(EditRequest::ofKey(511));
        e->loadRecord();
        e->show();
        LiveChangeBar *bar = e->findChild<LiveChangeBar *>("liveChangeBar");
        QVERIFY(bar);

        other("update Person set LastName='Far away' where PKey=125");
        other("insert into Person (PKey, FirstName, LastName, Categories) values (172, 'X', 'Newcomer', 1)");
        other("delete from Person where PKey=111");
        other("update Task set TskName='Cure' where PKey=511");
        // Each result arrives through the database and the listener, so each check retries for up
        // to five seconds.
        QTRY_COMPARE_WITH_TIMEOUT(lastName(*w, 125), QStringLiteral("Far away"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(lastName(*w, 172), QStringLiteral("Newcomer"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(rowOf(*w, 111), -1, 5000);
        checkPlace(*w);
        QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible(), 5000);
        QVERIFY2(bar->text().startsWith(QStringLiteral("Changed by bob at ")), qPrintable(bar->text()));
        bar->reloadButton()->click();
        // Reload must read the name the other connection wrote.
        QCOMPARE(e->findChild<QLineEdit *>("txtTaskName")->text(), QStringLiteral("Cure"));

        // This program's own write never comes back to it as news.
        QSignalSpy heard(&LiveChanges::instance(), &LiveChanges::changed);
        QVERIFY(EngineDatabases::execError(*m_gw, "update Person set LastName='Mine' where PKey=126").isEmpty());
        // Waits 600 ms so a change that did arrive would have been counted.
        QTest::qWait(600);
        QCOMPARE(heard.size(), 0);
        LiveSession::end();
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int failed = 0;
    // Each engine gets its own test object and its own QTest run on the same arguments.
    for (const char *engine : {"sqlite", "postgres"}) {
        tst_LiveRefresh test{QString::fromLatin1(engine)};
        // Failure counts are summed, so the exit code is non-zero if either engine fails.
        failed += QTest::qExec(&test, argc, argv);
    }
    return failed;
}
#include "tst_LiveRefresh.moc"
