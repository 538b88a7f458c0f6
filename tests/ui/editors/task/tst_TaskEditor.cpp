// The task editor driven headless: defaults of a new task, the early save,
// OK as one unit of work (task, links, work rows, parent projects), a
// conflict that keeps everything, the checks of typed input, read-only use.

#include "../../app/ModalHelper.h"
#include "../../lists/ListTestDatabase.h"
#include "AccessibilityAudit.h"
#include "ScriptedPrompter.h"

#include "core/editors/schedule/TaskDateForm.h"
#include "ui/editors/task/TaskEditor.h"
#include "ui/editors/task/TaskPredecessorsPage.h"
#include "ui/editors/task/TaskWorkPage.h"
#include "core/editors/work/PendingWorkRows.h"
#include "ui/editors/work/WorkDetailDialog.h"
#include "core/reports/CellDate.h"
#include "ui/widgets/CellEditor.h"
#include "ui/widgets/EditGrid.h"
#include "ui/widgets/EditGridView.h"
#include "ui/widgets/DateBox.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using namespace tess;

// Each private slot runs as one test, with init before and cleanup after it. Every test therefore
// starts from the same fresh data: projects 1 and 2, tasks 10 and 11, and person 7.
class tst_TaskEditor : public QObject
{
    Q_OBJECT

    std::unique_ptr<ListTestDatabase> m_db;
    // Installed as the global Prompter so tests can read every text the editor shows and queue
    // answers. Questions take the queued answers in order, as the Yes-then-No cases rely on.
    std::shared_ptr<ScriptedPrompter> m_prompter;

    // Works like the dialog: the request is set before loadRecord so the load knows which record
    // to read, and key 0 opens a new task. Showing it makes the child widgets visible, which the
    // focus, visibility and layout checks depend on.
    std::unique_ptr<TaskEditor> open(qint64 key)
    {
        auto e = std::make_unique<TaskEditor>();
        e->setRequest(EditRequest::ofKey(key));
        e->loadRecord();
        e->show();
        return e;
    }
    // Looks the box up by its object name (txt..., dt...), the names the form gives its controls.
    static QLineEdit *box(TaskEditor &e, const char *name) { return e.findChild<QLineEdit *>(name); }
    // Replaces the whole text as a person would. selectAll makes the keystrokes overwrite rather
    // than append, and each key goes through the box's own key handling.
    static void type(TaskEditor &e, const char *name, const QString &text)
    {
        QLineEdit *b = box(e, name);
        b->selectAll();
        QTest::keyClicks(b, text);
    }
    // Its enabled state is what the tests read as "there is an edit the user may save". It is
    // disabled on an untouched record and when the user lacks the right.
    static QPushButton *ok(TaskEditor &e) { return e.findChild<QPushButton *>("cmdOK"); }
    // toInt turns a null result into 0, so unfilled columns such as PercentComplete and Duration
    // compare equal to 0.
    int count(const QString &sql) { return m_db->scalar(sql).toInt(); }
    // Picks the tab by caption, not by index; an unknown caption leaves the current tab unchanged.
    // Changing tab is what makes a page load, and the Job tab stores a new task first.
    void showTab(TaskEditor &e, const QString &caption)
    {
        for (int i = 0; i < e.tabs()->count(); ++i)
            if (e.tabs()->tabText(i) == caption)
                e.tabs()->setCurrentIndex(i);
    }

private slots:
    void init()
    {
        // A new database for each test, so keys and the count of two tasks never carry over from
        // an earlier test.
        m_db = std::make_unique<ListTestDatabase>();
        m_prompter = std::make_shared<ScriptedPrompter>();
        Prompter::install(m_prompter);
        // Leaves exactly the two tasks inserted below, which the "count(*) from Task = 2" checks
        // rely on.
        m_db->exec("delete from Task");
        // Project 2 "Small" has Parent 1 and ends on 12 June, before "Big" on 30 June. The
        // parent-project tests rely on this nesting.
        m_db->exec("insert into Project (PKey, ProjectName, PrFullname, StartDate, DeliveryDate, Parent) values "
                   "(1, 'Big', 'Big', '2024-06-01 00:00:00', '2024-06-30 00:00:00', 0)");
        m_db->exec("insert into Project (PKey, ProjectName, PrFullname, StartDate, DeliveryDate, Parent) values "
                   "(2, 'Small', 'Small', '2024-06-01 00:00:00', '2024-06-12 00:00:00', 1)");
        // Task 10 runs from 1 June 08:00 to 3 June 08:00, two days. Task 11 "Survey" ends on 10
        // June 17:00 and is the predecessor in the link test.
        m_db->exec("insert into Task (PKey, TskName, Project, StartDate, DeliveryDate, Status) values "
                   "(10, 'Dig', 2, '2024-06-01 08:00:00', '2024-06-03 08:00:00', 1)");
        m_db->exec("insert into Task (PKey, TskName, Project, StartDate, DeliveryDate) values "
                   "(11, 'Survey', 2, '2024-06-08 09:00:00', '2024-06-10 17:00:00')");
        // A rate of 20 means the 10 hours booked later cost 10 × 20 = 200, the ActualCost
        // expected.
        m_db->exec("insert into Person (PKey, FirstName, LastName, HourlyRate) values (7, 'Ann', 'Lee', 20)");
        // Every record pick returns key 0 without showing anything, so a headless run never waits
        // on a chooser.
        TaskEditor::recordPicker() = [](RecordKind, qint64, QWidget *, const QString &) { return qint64(0); };
    }
    void cleanup()
    {
        // Static hooks outlive the editor, so they are reset before the next test; the database
        // goes last.
        TaskEditor::recordPicker() = nullptr;
        Prompter::install(std::make_shared<ConsolePrompter>());
        m_db.reset();
    }

    // A new task starts today at 08:00 and finishes the next day, duration 1. Typing 3 moves the
    // finish to today + 3. The up arrow adds 15 minutes to the finish time (08:00 to 08:15) while
    // the duration stays 3 whole days.
    void newTaskDefaults()
    {
        auto e = open(0);
        QCOMPARE(e->windowTitle(), QStringLiteral("New - Task"));
        const QDate today = QDate::currentDate();
        QCOMPARE(e->findChild<DateBox *>("dtStartDate")->date(), today);
        QCOMPARE(box(*e, "txtStartTime")->text(), QStringLiteral("08:00"));
        QCOMPARE(e->findChild<DateBox *>("dtDeliveryDate")->date(), today.addDays(1));
        QCOMPARE(box(*e, "txtDuration")->text(), QStringLiteral("1"));
        // The defaults alone are no edit, so OK starts disabled.
        QVERIFY(!ok(*e)->isEnabled());
        type(*e, "txtDuration", "3");
        QCOMPARE(e->findChild<DateBox *>("dtDeliveryDate")->date(), today.addDays(3));
        QVERIFY(ok(*e)->isEnabled());
        QTest::mouseClick(e->findChild<QWidget *>("UpDownDeliveryUp"), Qt::LeftButton);
        QCOMPARE(box(*e, "txtDeliveryTime")->text(), QStringLiteral("08:15"));
        QCOMPARE(box(*e, "txtDuration")->text(), QStringLiteral("3"));
        VERIFY_ACCESSIBLE(e.get());
    }

    // Opening "Job" on a new task stores it; OK then updates that row.
    void earlySaveThenOkKeepsOneRow()
    {
        // Switching to Job stores the new task at once. It gets a key above 0 and UserRecord 1.
        // After OK there is still only one 'Pour' row, which shows the save updated that row
        // instead of inserting a second.
        auto e = open(0);
        type(*e, "txtTaskName", "Pour");
        showTab(*e, "Job");
        QVERIFY(e->recordKey() > 0);
        QCOMPARE(count("select count(*) from Task where TskName='Pour'"), 1);
        QCOMPARE(count(QStringLiteral("select UserRecord from Task where PKey=%1").arg(e->recordKey())), 1);
        QVERIFY(e->jobPage()->isLoaded());
        // No lines yet: one blank line to add to.
        QCOMPARE(e->jobPage()->grid()->Rows(), 2);
        QVERIFY(e->jobPage()->grid()->TextMatrix(1, 2).isEmpty());
        e->jobPage()->choose(1, 7);
        QCOMPARE(e->jobPage()->grid()->TextMatrix(1, 6), QStringLiteral("7"));
        WorkRow r;
        r.from = r.to = QDateTime(QDate(2024, 6, 2), QTime(0, 0));
        r.quantity = 10;
        r.rate = 20;
        // The work row is only queued, not written. save writes it in the same unit of work:
        // quantity 10 × rate 20 gives ActualCost 200.
        e->pendingWork().set(WorkRowKind::JobActual).replace(e->recordKey(), 7, {r});
        QVERIFY(e->save());
        QCOMPARE(count("select count(*) from Task where TskName='Pour'"), 1);
        QCOMPARE(count("select count(*) from PersonJob where JobHours=10"), 1);
        QCOMPARE(m_db->scalar(QStringLiteral("select ActualCost from Task where PKey=%1").arg(e->recordKey())).toDouble(),
                 200.0);
        QVERIFY(e->editResult().saved);
    }

    void blankNameRefused()
    {
        // A name of two spaces counts as blank. The save is refused, no row is added (still 2),
        // and OK stays disabled.
        auto e = open(0);
        type(*e, "txtTaskName", "  ");
        QVERIFY(!e->save());
        QVERIFY(m_prompter->texts().contains("You should enter Task Name"));
        QCOMPARE(count("select count(*) from Task"), 2);
        QVERIFY(!ok(*e)->isEnabled());
    }

    void badInputRefused_data()
    {
        // Each row gives a box, the text typed into it, and a part of the single message expected.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("says");
        QTest::newRow("time") << "txtStartTime" << "8.30" << "is not a time of day";
        QTest::newRow("percent") << "txtPercent" << "101" << "Percent complete";
        QTest::newRow("duration") << "txtDuration" << "abc" << "Duration is not a number: \"abc\"";
        QTest::newRow("duration fraction") << "txtDuration" << "3.4" << "Duration must be a whole number of days";
        QTest::newRow("duration half") << "txtDuration" << "1.5" << "Duration must be a whole number of days";
        QTest::newRow("duration negative") << "txtDuration" << "-2" << "Duration must be a whole number of days";
        QTest::newRow("start no date") << "dtStartDate" << "32 Jun 2024" << "Start Date: \"32 Jun 2024\" is not a date.";
        QTest::newRow("finish half a date") << "dtDeliveryDate" << "3 Jun" << "Finish: \"3 Jun\" is not a date.";
    }
    // An existing task, a bad entry, then save. The save is refused, the bad text stays as typed,
    // exactly one message is shown, and row 10 is untouched: PercentComplete and Duration still
    // read 0, the finish is still 3 June 08:00.
    void badInputRefused()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, says);
        auto e = open(10);
        type(*e, qPrintable(box), text);
        QVERIFY(!e->save());
        QCOMPARE(e->findChild<QLineEdit *>(box)->text(), text);
        QCOMPARE(m_prompter->shown.size(), 1);
        QVERIFY2(m_prompter->texts().first().contains(says), qPrintable(m_prompter->texts().first()));
        QCOMPARE(count("select PercentComplete from Task where PKey=10"), 0);
        QCOMPARE(count("select Duration from Task where PKey=10"), 0);
        QCOMPARE(m_db->scalar("select DeliveryDate from Task where PKey=10").toString(),
                 QStringLiteral("2024-06-03 08:00:00"));
    }

    // Start and Finish typed as a person types them: the whole date over the
    // selected one, ended with Tab or Enter, then OK pressed with the mouse.
    // A start typed past the finish moves the task, keeping its duration;
    // a finish typed before the start is refused by OK, nothing stored.
    void typedDates_data()
    {
        // An empty start column marks a case that OK must refuse.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("start");    // stored; empty: refused
        QTest::addColumn<QString>("finish");
        QTest::addColumn<QString>("duration"); // shown after typing
        // 2 June lies before the 3 June finish, so the finish stays and the duration becomes 1.
        QTest::newRow("start inside") << "dtStartDate" << "2024-06-02" << "2024-06-02 08:00:00"
                                      << "2024-06-03 08:00:00" << "1";
        // 20 June is past the 3 June finish, so the task moves and keeps its 2 days, finishing on
        // 22 June at the same 08:00.
        QTest::newRow("start past the finish") << "dtStartDate" << "20 Jun 2024" << "2024-06-20 08:00:00"
                                               << "2024-06-22 08:00:00" << "2";
        QTest::newRow("finish later, short format") << "dtDeliveryDate" << cellDateText(QDate(2024, 6, 9))
                                                    << "2024-06-01 08:00:00" << "2024-06-09 08:00:00" << "8";
        // 30 May is before the 1 June start, so the duration shows -2 but OK refuses to store it.
        QTest::newRow("finish before the start") << "dtDeliveryDate" << "2024-05-30" << "" << "" << "-2";
    }
    void typedDates()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, start);
        QFETCH(QString, finish);
        QFETCH(QString, duration);
        auto e = open(10);
        // Key clicks need an active window; qWaitForWindowActive waits until the window system
        // reports it.
        e->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(e.get()));
        auto *date = e->findChild<DateBox *>(box);
        date->setFocus();
        // Ctrl+A selects the whole date so the typed text replaces it.
        QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(date, typed);
        // Tab ends the entry, which commits it and recomputes the duration checked next.
        QTest::keyClick(date, Qt::Key_Tab);
        QCOMPARE(this->box(*e, "txtDuration")->text(), duration);
        // OK is enabled even in the refused case; the refusal only comes when it is clicked.
        QVERIFY(ok(*e)->isEnabled());
        QTest::mouseClick(ok(*e), Qt::LeftButton);
        if (start.isEmpty()) {
            QVERIFY(!e->editResult().saved);
            QVERIFY(m_prompter->texts().contains("Finish date must not be before Start date"));
            QCOMPARE(m_db->scalar("select StartDate from Task where PKey=10").toString(), QStringLiteral("2024-06-01 08:00:00"));
            QCOMPARE(m_db->scalar("select DeliveryDate from Task where PKey=10").toString(), QStringLiteral("2024-06-03 08:00:00"));
            return;
        }
        QVERIFY(e->editResult().saved);
        QCOMPARE(m_db->scalar("select StartDate from Task where PKey=10").toString(), start);
        QCOMPARE(m_db->scalar("select DeliveryDate from Task where PKey=10").toString(), finish);
        QCOMPARE(m_db->scalar("select Duration from Task where PKey=10").toString(), duration);
        // Both Task and TaskList must carry the new duration after the save.
        QCOMPARE(m_db->scalar("select Duration from TaskList where PKey=10").toString(), duration);
    }

    // The department box completes from the remembered list, and Backspace
    // and Delete act on a completion as in the other editors' boxes.
    void departmentBoxKeys()
    {
        // Writes the remembered department list that the box completes from, with a single entry.
        QFile list(ProgramFolder::filePath("afdepartment.dat"));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("Carpentry\n");
        list.close();
        auto e = open(10);
        QLineEdit *department = box(*e, "txtDepartment");
        department->setFocus();
        // "ca" completes to "Carpentry". Backspace then leaves "C", dropping the completed tail
        // and the typed "a".
        QTest::keyClicks(department, "ca");
        QCOMPARE(department->text(), QStringLiteral("Carpentry"));
        QTest::keyClick(department, Qt::Key_Backspace);
        QCOMPARE(department->text(), QStringLiteral("C"));
        // Typing "a" again brings the completion back. Delete on the selection from position 2
        // then leaves the box empty.
        QTest::keyClicks(department, "a");
        department->setSelection(2, 4);
        QTest::keyClick(department, Qt::Key_Delete);
        QCOMPARE(department->text(), QString());
    }

    // A finish-start link with lag 1d moves the task after Survey; an
    // invalid lag is refused with the text kept; a circular link is refused.
    void linksMoveTheTask()
    {
        auto e = open(10);
        TaskPredecessorsPage *pred = e->predecessorsPage();
        pred->chooseTask(0, 11);
        QCOMPARE(pred->grid()->item(0, TaskPredecessorsPage::Lag)->text(), QStringLiteral("0d"));
        // "1x" is refused at once with a message. The save is refused too, and no Predecessor row
        // is written.
        pred->setLag(0, "1x");
        QVERIFY(m_prompter->texts().last().contains("is not a whole number"));
        QVERIFY(!e->save());
        QCOMPARE(count("select count(*) from Predecessor"), 0);
        pred->setLag(0, "1d");
        // Clears the messages so the count below only sees the questions this save asks.
        m_prompter->shown.clear();
        QVERIFY(e->save());
        // Survey ends on 10 June 17:00. The 1d lag starts Dig on 11 June 17:00, and its two days
        // end on 13 June 17:00.
        QCOMPARE(m_db->scalar("select StartDate from Task where PKey=10").toString(), QStringLiteral("2024-06-11 17:00:00"));
        QCOMPARE(m_db->scalar("select DeliveryDate from Task where PKey=10").toString(), QStringLiteral("2024-06-13 17:00:00"));
        QCOMPARE(count("select count(*) from Predecessor where TaskKey=10 and PredTask=11"), 1);
        // The finish passes both projects' end: asked level by level (answered No).
        QCOMPARE(m_prompter->shown.size(), 1);
        QVERIFY(m_prompter->texts().first().startsWith("The parent project Small finishes earlier than this task."));

        auto survey = open(11);
        // Dig now follows Survey, so making Dig a predecessor of Survey would close a loop. It is
        // refused and the line is not kept.
        survey->predecessorsPage()->chooseTask(0, 10);
        QVERIFY(m_prompter->texts().contains("You cannot create circular link"));
        QCOMPARE(survey->predecessorsPage()->linkRows().size(), 0);
    }

    void parentProjectWidenedInTheSameSave()
    {
        // The Yes widens Small. Big needs no question because its 30 June end already covers 20
        // June.
        m_prompter->answers.enqueue(Prompter::Answer::Yes);
        m_prompter->answers.enqueue(Prompter::Answer::No);
        auto e = open(10);
        e->findChild<DateBox *>("dtDeliveryDate")->setDate(QDate(2024, 6, 20));
        QVERIFY(e->save());
        // The project takes the task's finish including its 08:00 time, not midnight.
        QCOMPARE(m_db->scalar("select DeliveryDate from Project where PKey=2").toString(), QStringLiteral("2024-06-20 08:00:00"));
        QCOMPARE(m_db->scalar("select DeliveryDate from Project where PKey=1").toString(), QStringLiteral("2024-06-30 00:00:00"));
        // Tells the caller that a parent project changed in this save.
        QVERIFY(e->projectChanged());
    }

    // Another workstation changed the task meanwhile: nothing of the OK is
    // kept (not the work rows either), the edits stay on screen.
    // A new row of the work detail is dated from the task's start and
    // finish as the editor shows them (not as stored).
    void workDetailDatesNewRowsFromTheTask()
    {
        auto e = open(10);
        // The new start, 4 June, is on screen only and not stored; the finish is read back from
        // the editor in the same way.
        e->findChild<DateBox *>("dtStartDate")->setDate(QDate(2024, 6, 4));
        const QDate finish = e->findChild<DateBox *>("dtDeliveryDate")->date();
        showTab(*e, "Job");
        e->jobPage()->choose(1, 7);
        QString entryFrom, entryTo;
        bool seen = false;
        // The callback runs for modal widgets. It ignores anything but the detail dialog, reads
        // the dates of the last grid row, and rejects the dialog so openDetail returns.
        whenModal([&](QWidget *modal) {
            auto *d = qobject_cast<WorkDetailDialog *>(modal);
            if (!d)
                return;
            seen = true;
            const int last = d->grid()->Rows() - 1;
            entryFrom = d->grid()->TextMatrix(last, 1);
            entryTo = d->grid()->TextMatrix(last, 2);
            d->reject();
        });
        e->jobPage()->openDetail(1, 3);
        QVERIFY(seen);
        // The new row takes 4 June from the screen, not the stored 1 June.
        QCOMPARE(entryFrom, cellDateText(QDate(2024, 6, 4)));
        QCOMPARE(entryTo, cellDateText(finish));
    }

    // Captions such as "Estimate,hours" are not cut, and the totals stay
    // under the columns they add up after the columns widened.
    void workGridsFitTheirCaptions()
    {
        auto e = open(10);
        showTab(*e, "Job");
        for (const char *name : {"DataGridStaff", "DataGridMaterial"}) {
            auto *g = e->findChild<EditGrid *>(name);
            // A grid that is not shown has no layout to measure, so it is skipped.
            if (!g->isVisible())
                continue; // the material page loads when shown
            for (int c = 1; c <= 5; ++c)
                QVERIFY2(g->ColWidth(c) >= g->neededWidth(c, true), qPrintable(g->TextMatrix(0, c)));
            // The left edge of column 2 is mapped from the viewport into grid coordinates. The
            // total box txtEstJob must start within 2 pixels of it.
            const int estimateLeft = g->grid()->viewport()->mapTo(g, QPoint(g->grid()->columnViewportPosition(2), 0)).x();
            QVERIFY(qAbs(g->findChild<QLineEdit *>("txtEstJob")->mapTo(g, QPoint(0, 0)).x() - estimateLeft) <= 2);
        }
    }

    void conflictKeepsEverything()
    {
        auto e = open(10);
        type(*e, "txtTaskName", "Dig deeper");
        WorkRow r;
        r.from = r.to = QDateTime(QDate(2024, 6, 2), QTime(0, 0));
        r.quantity = 4;
        // Queues work for task 10 and person 7 that this save would write.
        e->pendingWork().set(WorkRowKind::JobActual).replace(10, 7, {r});
        // Changes the name behind the editor's back, after it loaded the row.
        m_db->exec("update Task set TskName='Dig here' where PKey=10");
        // The conflict refuses the whole save. The other name stays, no PersonJob row is written,
        // and the pending work and typed name are kept for another try.
        QVERIFY(!e->save());
        QCOMPARE(m_db->scalar("select TskName from Task where PKey=10").toString(), QStringLiteral("Dig here"));
        QCOMPARE(count("select count(*) from PersonJob"), 0);
        QCOMPARE(box(*e, "txtTaskName")->text(), QStringLiteral("Dig deeper"));
        QVERIFY(!e->pendingWork().isEmpty());
        QVERIFY(!e->editResult().saved);
    }

    void cancelAsksAndYesSaves()
    {
        // Cancelling with an edit asks whether to save; the queued Yes makes reject store the new
        // name.
        m_prompter->answers.enqueue(Prompter::Answer::Yes);
        auto e = open(10);
        type(*e, "txtTaskName", "Dig more");
        e->reject();
        QCOMPARE(m_db->scalar("select TskName from Task where PKey=10").toString(), QStringLiteral("Dig more"));
        QVERIFY(e->editResult().saved);
    }

    void readOnlyWithoutTheRight()
    {
        // Without any right, typing leaves OK disabled. The Job tab does not store the new task
        // (key stays 0), save is refused, and the task count stays 2.
        m_db->m_rights = Rights::none();
        auto e = open(0);
        type(*e, "txtTaskName", "Nope");
        QVERIFY(!ok(*e)->isEnabled());
        showTab(*e, "Job");
        QCOMPARE(e->recordKey(), 0);
        QVERIFY(!e->save());
        QCOMPARE(count("select count(*) from Task"), 2);
    }
};

// QTEST_MAIN creates the application and runs the slots. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(tst_TaskEditor)
#include "tst_TaskEditor.moc"
