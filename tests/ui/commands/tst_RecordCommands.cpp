/*
 * Tests how a list window's New, Edit and Delete buttons and the RecordCommands modal calls hand
 * records to the editors registered in EditorRegistry. Project editors are replaced by FakeEditor,
 * which counts how many were built and lets a test set its key and outcome, or by ThrowingEditor,
 * which fails while loading. A ScriptedPrompter answers each question from its queue and records
 * the texts, titles and dialogs shown, so the tests compare exact messages. init gives each test
 * three projects in group 3 plus a second, empty group, and cleanup deletes leftover fake editors
 * and restores the console prompter. The picker tests drive the real TaskEditor through whenModal
 * and then check the dates stored in the database.
 */
#include "../app/ModalHelper.h"
#include "../lists/ListTestDatabase.h"
#include "ScriptedPrompter.h"

#include "core/app/settings/Settings.h"
#include "ui/lists/ListTableModel.h"
#include "ui/lists/ListWindow.h"
#include "ui/editors/EditorRegistry.h"
#include "ui/editors/RecordCommands.h"
#include "ui/app/wiring/RegisterRecordCommands.h"
#include "ui/lists/picker/PickerWindow.h"
#include "ui/editors/task/TaskEditor.h"
#include "ui/widgets/DateBox.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QTimer>
#include <QTableView>
#include <QToolButton>

using namespace tess;

// Stands in for a kind's editor: records what the list handed over.
class FakeEditor : public QDialog, public RecordEditor
{
public:
    // Each construction bumps the static counter, which init resets, so a test can tell whether a
    // second command reused an open editor instead of building another.
    explicit FakeEditor(QWidget *parent) : QDialog(parent), RecordEditor(RecordKind::Project)
    {
        setObjectName(QStringLiteral("ProjectEdit"));
        ++created;
    }
    QDialog *editorWindow() override { return this; }
    void loadRecord() override { loaded = true; }
    // Runs the editor's own after-save step with the given key, which is how a save reaches the
    // list that opened the editor.
    void saveAs(qint64 key) { afterSave(key); }
    // A save that stores nothing else: the key and the outcome only.
    void takeKey(qint64 key, bool saved)
    {
        // Writing the request key lets the registry find this editor under its new key, as the
        // later openModal with key 17 shows.
        m_request.key = key;
        m_saved = saved;
    }
    bool loaded = false;
    static inline int created = 0;
};

// An editor that cannot read its record (a column the database did not send).
class ThrowingEditor : public QDialog, public RecordEditor
{
public:
    explicit ThrowingEditor(QWidget *parent) : QDialog(parent), RecordEditor(RecordKind::Project)
    {
        setObjectName(QStringLiteral("ProjectEdit"));
    }
    QDialog *editorWindow() override { return this; }
    // Loading always throws. The tests expect the failure reported as 'Error 3265: UPassword',
    // with no editor left visible.
    void loadRecord() override { throw DataError(DataErrorCode::NoSuchField, QStringLiteral("UPassword")); }
};

class tst_RecordCommands : public QObject
{
    Q_OBJECT

    std::unique_ptr<ListTestDatabase> m_db;
    std::shared_ptr<ScriptedPrompter> m_prompter;

    // The category is the ProjectGroup's GroupID, so projects with category 3 appear under node
    // 'gr3'.
    void addProject(int key, const QString &name, int category)
    {
        m_db->exec(QStringLiteral("insert into Project (PKey, ProjectName, Categories) values (%1, '%2', %3)")
                       .arg(key).arg(name).arg(category));
    }
    int projects() { return m_db->scalar("select count(*) from Project").toInt(); }
    std::unique_ptr<ListWindow> openList(const QString &kind, const QString &node)
    {
        // The node is stored under '<kind>List'/'<kind>Group' before the window exists, so the
        // window opens on it. The kind must be a name recordKindNamed knows, since its result is
        // dereferenced.
        writeSetting(kind + "List", kind + "Group", node);
        auto w = std::make_unique<ListWindow>();
        w->setKind(*recordKindNamed(kind));
        w->resize(900, 600);
        w->show();
        return w;
    }
    // setCurrentRow counts rows from 1, but model indices count from 0. So selectRows(w, 1, 3)
    // selects model rows 0 to 2 as whole rows, added to the current row.
    static void selectRows(ListWindow &w, int from, int to)
    {
        w.setCurrentRow(from);
        auto *sel = w.grid()->selectionModel();
        sel->select(QItemSelection(w.gridModel()->index(from - 1, 1), w.gridModel()->index(to - 1, 1)),
                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Only visible FakeEditors count, so an editor that was closed but still exists is ignored.
    static QList<FakeEditor *> openEditors()
    {
        QList<FakeEditor *> out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *e = dynamic_cast<FakeEditor *>(w); e && e->isVisible())
                out << e;
        return out;
    }

private slots:
    // Commands are registered once for the whole run, not for each test.
    void initTestCase() { registerRecordCommands(); }
    void init()
    {
        m_db = std::make_unique<ListTestDatabase>();
        m_prompter = std::make_shared<ScriptedPrompter>();
        Prompter::install(m_prompter);
        m_db->exec("insert into ProjectGroup (GroupID, GroupName, Parent, Code) values (3, 'Build', 0, 1)");
        m_db->exec("insert into ProjectGroup (GroupID, GroupName, Parent, Code) values (4, 'Other', 0, 1)");
        addProject(1, "Alpha", 3);
        addProject(2, "Beta", 3);
        addProject(3, "Gamma", 3);
        FakeEditor::created = 0;
        // Every test starts with the FakeEditor factory for projects. Single tests replace the
        // factory or remove it.
        EditorRegistry::registerEditor(RecordKind::Project, [](QWidget *p) { return new FakeEditor(p); });
    }
    void cleanup()
    {
        // Editors are deleted before their kind is unregistered and the database is released.
        for (FakeEditor *e : openEditors())
            delete e;
        EditorRegistry::unregisterEditor(RecordKind::Project);
        Prompter::install(std::make_shared<ConsolePrompter>());
        m_db.reset();
    }

    void rangeDeleteSkipsTheBlockedRow()
    {
        // A task that uses project 2 blocks that project's deletion.
        m_db->exec("insert into Task (PKey, Project) values (1, 2)");
        auto w = openList("Project", "gr3");
        QCOMPARE(w->rowCount(), 3);
        selectRows(*w, 1, 3);
        // One Yes covers the whole range. Beta is refused with an OK-only message, and Alpha and
        // Gamma are deleted, leaving one project and one row.
        m_prompter->answers.enqueue(Prompter::Answer::Yes);
        w->findChild<QToolButton *>("cmdDelete")->click();
        QCOMPARE(m_prompter->texts(), (QStringList{"Are you sure you want to delete this record?",
                                                   "You can't delete. Project in use"}));
        QCOMPARE(m_prompter->shown.first().title, QStringLiteral("Close without save "));
        QCOMPARE(m_prompter->shown.last().buttons, Prompter::Buttons::Ok);
        QCOMPARE(projects(), 1);
        QCOMPARE(m_db->scalar("select PKey from Project").toInt(), 2);
        QCOMPARE(w->rowCount(), 1);
    }

    void parentProjectKeptWhileItHasSubProjects()
    {
        // Pier East is in group 4, so it is not in the 'gr3' list. As Beta's child it still keeps
        // Beta from being deleted, and the message names it.
        m_db->exec("insert into Project (PKey, ProjectName, Parent, PrFullname, Categories) "
                   "values (4, 'Pier East', 2, 'Beta:Pier East', 4)");
        auto w = openList("Project", "gr3");
        selectRows(*w, 2, 2);
        m_prompter->answers.enqueue(Prompter::Answer::Yes);
        w->findChild<QToolButton *>("cmdDelete")->click();
        QCOMPARE(m_prompter->texts().last(), QStringLiteral("You can't delete. Project has sub-projects: Pier East"));
        QCOMPARE(m_db->scalar("select count(*) from Project where PKey=2").toInt(), 1);
    }

    void deleteAnsweredNoOrWithoutRight()
    {
        auto w = openList("Project", "gr3");
        w->setCurrentRow(1);
        w->findChild<QToolButton *>("cmdDelete")->click(); // the prompter answers No
        QCOMPARE(projects(), 3);

        // A user with status 1 and no rights gets a refusal instead of the question, so that is
        // the only text shown.
        m_db->m_user.status = 1;
        m_db->m_rights = Rights::none();
        m_prompter->shown.clear();
        w->findChild<QToolButton *>("cmdDelete")->click();
        QCOMPARE(m_prompter->texts(), QStringList{"You have no right to delete this record"});
        QCOMPARE(projects(), 3);
        // A list opened now does not offer it at all.
        auto other = openList("Project", "gr3");
        QVERIFY(!other->findChild<QToolButton *>("cmdDelete")->isVisible());
        // Granting ProjectEdit alone is enough for a newly opened list to offer Delete.
        m_db->m_rights.set(Rights::ProjectEdit, true);
        auto allowed = openList("Project", "gr3");
        QVERIFY(allowed->findChild<QToolButton *>("cmdDelete")->isVisible());
    }

    void usersListOffersNoDelete()
    {
        auto w = openList("User", "gr");
        QVERIFY(!w->findChild<QToolButton *>("cmdDelete")->isVisible());
    }

    void recordOpenInAnEditorIsKept()
    {
        auto w = openList("Project", "gr3");
        w->setCurrentRow(2);
        w->findChild<QToolButton *>("cmdEdit")->click();
        QCOMPARE(openEditors().size(), 1);
        QCOMPARE(openEditors().first()->recordKey(), qint64(2));
        // Yes is queued, so the refusal comes from the open editor and not from a No answer.
        m_prompter->answers.enqueue(Prompter::Answer::Yes);
        w->findChild<QToolButton *>("cmdDelete")->click();
        QCOMPARE(projects(), 3);
        QCOMPARE(m_prompter->lastText(), QStringLiteral("You can't delete. The record is open in its editor"));
    }

    void newTakesPresetsAndOpensOnce()
    {
        auto w = openList("Project", "gr3");
        w->findChild<QToolButton *>("cmdNew")->click();
        QCOMPARE(openEditors().size(), 1);
        FakeEditor *e = openEditors().first();
        QVERIFY(e->loaded);
        // A new record has key 0. Its presets take category 3 from node 'gr3' and type 0, and the
        // node is passed along with them.
        QCOMPARE(e->recordKey(), qint64(0));
        QCOMPARE(e->request().presets.category, qint64(3));
        QCOMPARE(e->request().presets.type, qint64(0));
        QCOMPARE(e->request().lastNode, QStringLiteral("gr3"));
        // A second New brings the open one forward.
        w->findChild<QToolButton *>("cmdNew")->click();
        QCOMPARE(FakeEditor::created, 1);
    }

    void editOnceAndAfterEditReturnsToTheNode()
    {
        auto w = openList("Project", "gr3");
        w->setCurrentRow(3);
        w->findChild<QToolButton *>("cmdEdit")->click();
        // A second Edit of the same record reuses the open editor, so only one is built.
        w->findChild<QToolButton *>("cmdEdit")->click();
        QCOMPARE(FakeEditor::created, 1);
        FakeEditor *e = openEditors().first();
        QCOMPARE(e->recordKey(), qint64(3));
        QCOMPARE(e->request().lastNode, QStringLiteral("gr3"));
        QCOMPARE(e->request().topRow, 1);
        // The user moves on to another group; the save brings the list back.
        QVERIFY(w->selectNode("gr4"));
        m_db->exec("update Project set ProjectName='Gamma 2' where PKey=3");
        // Saving with key 3 sends the list back to 'gr3', selects key 3 again and re-reads the
        // row, so 'Gamma 2' shows. currentRow counts from 1, hence the -1 for the model.
        e->saveAs(3);
        QCOMPARE(w->selectedNodeKey(), QStringLiteral("gr3"));
        QCOMPARE(w->currentKey(), qint64(3));
        QCOMPARE(w->gridModel()->text(w->currentRow() - 1, 1), QStringLiteral("Gamma 2"));
    }

    void editorThatCannotReadItsRecordIsReported_data()
    {
        // There are three routes to an editor: the New button, the Edit button, and an empty
        // command, which means calling RecordCommands::runModal directly.
        QTest::addColumn<QString>("command");
        QTest::newRow("new") << "cmdNew";
        QTest::newRow("edit") << "cmdEdit";
        QTest::newRow("modal") << "";
    }
    void editorThatCannotReadItsRecordIsReported()
    {
        QFETCH(QString, command);
        // This registration replaces the FakeEditor factory for this test only, and cleanup
        // unregisters the kind either way.
        EditorRegistry::registerEditor(RecordKind::Project, [](QWidget *p) { return new ThrowingEditor(p); });
        auto w = openList("Project", "gr3");
        w->setCurrentRow(1);
        if (command.isEmpty())
            QVERIFY(!RecordCommands::runModal(EditRequest::ofKey(1), w.get()));
        else
            w->findChild<QToolButton *>(command)->click();
        QCOMPARE(m_prompter->lastText(), QStringLiteral("Error 3265: UPassword"));
        // Queued events run first, so the visibility check sees the windows as they are after the
        // failure has been handled.
        QApplication::processEvents();
        for (QWidget *top : QApplication::topLevelWidgets())
            QVERIFY(!(dynamic_cast<ThrowingEditor *>(top) && top->isVisible()));
    }

    // A picker or another editor asking for a record that is open already
    // gets that editor brought forward, never a second one.
    void modalOpenOfAnOpenRecordBringsItForward()
    {
        auto w = openList("Project", "gr3");
        w->setCurrentRow(2);
        w->findChild<QToolButton *>("cmdEdit")->click();
        QCOMPARE(FakeEditor::created, 1);
        // openModal for a key that is already open returns alreadyOpen, opens nothing, saves
        // nothing and builds no second editor.
        const RecordCommands::ModalResult r = RecordCommands::openModal(RecordKind::Project, 2, {}, w.get());
        QVERIFY(r.alreadyOpen);
        QVERIFY(!r.opened);
        QVERIFY(!r.edit.saved);
        QCOMPARE(FakeEditor::created, 1);
        // Once the user saved a new record its key finds it as well.
        w->findChild<QToolButton *>("cmdNew")->click();
        FakeEditor *fresh = nullptr;
        for (FakeEditor *e : openEditors())
            if (e->recordKey() == 0)
                fresh = e;
        QVERIFY(fresh);
        // Key 17 without a save still registers the new editor under 17, so openModal finds it.
        // The count is 2: one editor from Edit and one from New.
        fresh->takeKey(17, false);
        QVERIFY(RecordCommands::openModal(RecordKind::Project, 17, {}, nullptr).alreadyOpen);
        QCOMPARE(FakeEditor::created, 2);
    }

    void modalOpenPassesPresetsAndReportsBack()
    {
        NewRecordPresets given;
        given.category = 3;
        given.parentProject = 7;
        given.client = 9;
        given.task = 11;
        given.companyFrom = 13;
        given.personFrom = 15;
        NewRecordPresets seen;
        bool wasLoaded = false;
        // openModal blocks until its editor closes, so the checks are scheduled first. The
        // zero-delay timer fires inside the modal loop, reads the presets, stores key 44 as saved,
        // and accepts.
        QTimer::singleShot(0, [&] {
            for (FakeEditor *e : openEditors()) {
                seen = e->request().presets;
                wasLoaded = e->loaded;
                e->takeKey(44, true);
                e->accept();
            }
        });
        const RecordCommands::ModalResult r = RecordCommands::openModal(RecordKind::Project, 0, given, nullptr);
        QCOMPARE(seen, given);
        QVERIFY(wasLoaded);
        // The result carries the key the editor stored and the category from the presets. Once
        // closed, the editor is no longer registered under 44.
        QVERIFY(r.opened && r.edit.saved);
        QCOMPARE(r.edit.key, qint64(44));
        QCOMPARE(r.edit.category, qint64(3));
        QVERIFY(openEditors().isEmpty()); // the modal editor is gone
        QVERIFY(!EditorRegistry::findOpen(RecordKind::Project, 44));
    }

    // A task edited through a picker (its "Edit" button) moves the tasks
    // linked after it, as the list's own editing does.
    void taskEditedThroughAPickerMovesItsDependents()
    {
        m_db->exec("insert into Task (PKey, TskName, Project, StartDate, DeliveryDate) values "
                   "(20, 'Dig', 0, '2024-06-03 08:00:00', '2024-06-05 08:00:00')");
        m_db->exec("insert into Task (PKey, TskName, Project, StartDate, DeliveryDate) values "
                   "(21, 'Lay', 0, '2024-06-05 08:00:00', '2024-06-07 08:00:00')");
        m_db->exec("insert into Predecessor (TaskKey, PredTask, PredType, Lag) values (21, 20, 1, '0d')");
        bool edited = false;
        // whenModal hands each modal widget to this callback. Only a TaskEditor is edited, and
        // Dig's end moves from 5 June to 10 June.
        whenModal([&](QWidget *modal) {
            auto *e = qobject_cast<TaskEditor *>(modal);
            if (!e)
                return;
            edited = true;
            e->findChild<DateBox *>("dtDeliveryDate")->setDate(QDate(2024, 6, 10));
            e->accept();
        });
        EditRequest dig = EditRequest::ofKey(20);
        dig.kind = RecordKind::Task;
        const EditResult r = PickerWindow::modalEditor()(dig, nullptr);
        QVERIFY(edited);
        QVERIFY(r.saved);
        QCOMPARE(r.key, qint64(20));
        QCOMPARE(m_db->scalar("select DeliveryDate from Task where PKey=20").toString(),
                 QStringLiteral("2024-06-10 08:00:00"));
        // Lay follows Dig with a lag of '0d', so it starts when Dig ends, 10 June at 08:00, and
        // keeps its two days, ending on 12 June. Both tasks have project 0, so no question about a
        // project is shown.
        QCOMPARE(m_db->scalar("select StartDate from Task where PKey=21").toString(), QStringLiteral("2024-06-10 08:00:00"));
        QCOMPARE(m_db->scalar("select DeliveryDate from Task where PKey=21").toString(),
                 QStringLiteral("2024-06-12 08:00:00"));
        QVERIFY(m_prompter->shown.isEmpty());
    }

    // The same edit through a picker asks about the project the chain now
    // outgrows (its last task, not only the edited one) and widens it on Yes.
    void taskEditedThroughAPickerAsksAboutTheProject()
    {
        m_db->exec("insert into Project (PKey, ProjectName, PrFullName, StartDate, DeliveryDate, Parent) values "
                   "(5, 'Road', 'Road', '2024-06-01 00:00:00', '2024-06-09 00:00:00', 0)");
        m_db->exec("insert into Task (PKey, TskName, Project, StartDate, DeliveryDate) values "
                   "(20, 'Dig', 5, '2024-06-03 08:00:00', '2024-06-05 08:00:00')");
        m_db->exec("insert into Task (PKey, TskName, Project, StartDate, DeliveryDate) values "
                   "(21, 'Lay', 5, '2024-06-05 08:00:00', '2024-06-07 08:00:00')");
        m_db->exec("insert into Predecessor (TaskKey, PredTask, PredType, Lag) values (21, 20, 1, '0d')");
        // The single Yes answers the one question, the one about widening the project.
        m_prompter->answers.enqueue(Prompter::Answer::Yes);
        whenModal([&](QWidget *modal) {
            if (auto *e = qobject_cast<TaskEditor *>(modal)) {
                e->findChild<DateBox *>("dtDeliveryDate")->setDate(QDate(2024, 6, 8));
                e->accept();
            }
        });
        EditRequest dig = EditRequest::ofKey(20);
        dig.kind = RecordKind::Task;
        QVERIFY(PickerWindow::modalEditor()(dig, nullptr).saved);
        // Dig now ends on 8 June, which moves Lay to 8–10 June, past Road's end on 9 June. The
        // question names Lay, the last task in the chain, and Yes moves Road's end to 10 June at
        // 08:00.
        QCOMPARE(m_prompter->texts(),
                 QStringList{"The parent project Road finishes earlier than the task \"Lay\". Do you want to change "
                             "End Date of the Parent Project?"});
        QCOMPARE(m_db->scalar("select DeliveryDate from Task where PKey=21").toString(),
                 QStringLiteral("2024-06-10 08:00:00"));
        QCOMPARE(m_db->scalar("select DeliveryDate from Project where PKey=5").toString(),
                 QStringLiteral("2024-06-10 08:00:00"));
    }

    void kindWithoutEditorIsReported()
    {
        // With no factory for projects, New reports the missing editor instead of opening one.
        EditorRegistry::unregisterEditor(RecordKind::Project);
        auto w = openList("Project", "gr3");
        w->findChild<QToolButton *>("cmdNew")->click();
        QCOMPARE(m_prompter->lastText(), QStringLiteral("There is no editor for project records yet."));
    }

    void filterJoinsTheNode()
    {
        addProject(4, "Delta", 4);
        m_db->exec("update Project set Percent=80 where PKey in (1, 4)");
        // A stored filter for Percent > 50 is switched on. Alpha and Delta are at 80, but Delta is
        // in group 4, so the 'gr3' list shows only Alpha.
        writeSetting("FilterProject", "chkPercent", "1");
        writeSetting("FilterProject", "cmbPercent", ">");
        writeSetting("FilterProject", "txtPercent", "50");
        writeSetting("FilterProject", "FilterStatus", "On");
        auto w = openList("Project", "gr3");
        QCOMPARE(w->rowCount(), 1);
        QCOMPARE(w->currentKey(), qint64(1));
        QVERIFY(w->findChild<QToolButton *>("cmdFilter")->property("filterActive").toBool());
        // Switching the stored filter off takes effect on requery, which brings back all three
        // projects of 'gr3'.
        writeSetting("FilterProject", "FilterStatus", "Off");
        w->requery();
        QCOMPARE(w->rowCount(), 3);
    }
};

QTEST_MAIN(tst_RecordCommands)
#include "tst_RecordCommands.moc"
