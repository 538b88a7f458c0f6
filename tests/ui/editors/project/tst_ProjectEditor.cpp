// The project editor driven headless: a new project's defaults, the early
// save a summary tab makes, a sub-project opened from the "Subprojects"
// tab with this project's presets, parents refused from the own family,
// the spinners and typed numbers, a conflict that keeps the edits, and
// the read-only window without the right.

#include "../../lists/ListTestDatabase.h"
#include "AccessibilityAudit.h"
#include "ScriptedPrompter.h"

#include "ui/editors/EditorPicker.h"
#include "ui/editors/project/ProjectEditor.h"
#include "ui/editors/project/ProjectGeneralPage.h"
#include "core/editors/project/ProjectSpinners.h"
#include "core/editors/project/ProjectSummaryLayout.h"
#include "ui/editors/project/ProjectSummaryPage.h"
#include "ui/editors/task/TaskEditor.h"
#include "ui/editors/EditorRegistry.h"
#include "core/reports/WindowsColor.h"
#include "ui/widgets/CellEditor.h"
#include "ui/widgets/EditGrid.h"
#include "ui/widgets/EditGridView.h"
#include "ui/widgets/DateBox.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace tess;

// Runs the project editor's test cases against a fresh in-memory list database that init() fills
// before every case: one company, one group, one type, and three projects. Project 1 "Big" is the
// parent of 2 "Small", and 3 "Other" stands apart. init() also installs a scripted prompter and an
// editor picker in place of real dialogs. The prompter records every message and gives queued
// answers, and the picker returns m_picked. Each case opens an editor with open(), drives its
// widgets by object name through the static helpers, and then checks both the widgets and the rows
// stored. cleanup() puts the global prompter, picker and editor registry back before the next
// case.
class tst_ProjectEditor : public QObject
{
    Q_OBJECT

    std::unique_ptr<ListTestDatabase> m_db;
    // Installed as the global prompter in init(). Cases read the messages it received through
    // lastText(), shown and texts(), and queue answers for questions in advance through answers.
    std::shared_ptr<ScriptedPrompter> m_prompter;
    // The key the installed picker hands back. Zero or less means "return the current key", as if
    // the user confirmed the choice already made.
    qint64 m_picked = 0;

    // Key 0 opens a new, unsaved project, titled "New - Project". The record is loaded before the
    // window is shown. The caller owns the editor, which is destroyed when the case ends.
    std::unique_ptr<ProjectEditor> open(qint64 key)
    {
        auto e = std::make_unique<ProjectEditor>();
        e->setRequest(EditRequest::ofKey(key));
        e->loadRecord();
        e->show();
        return e;
    }
    // Looks a widget up by object name and type, defaulting to QLineEdit. A missing widget aborts
    // the whole run with qFatal, so no case goes on with a null pointer.
    template <typename W = QLineEdit>
    static W *child(QWidget &e, const char *name)
    {
        W *w = e.findChild<W *>(name);
        if (!w)
            qFatal("no %s", name);
        return w;
    }
    // The project editor's OK button is named "OKButton". The task editor's is named "cmdOK", so
    // it is looked up directly in that case.
    static QPushButton *ok(QWidget &e) { return child<QPushButton>(e, "OKButton"); }
    // Clears the box by select-all and Delete, then sends the new text as key presses. The box
    // therefore reacts as it does to real typing rather than to setText.
    static void retype(QWidget &e, const char *name, const QString &text)
    {
        QLineEdit *b = child(e, name);
        b->setFocus();
        b->selectAll();
        QTest::keyClick(b, Qt::Key_Delete);
        QTest::keyClicks(b, text);
    }
    // Moves the keyboard out of a box, as a click elsewhere does.
    static void leave(QWidget &e, const char *name)
    {
        QLineEdit *b = child(e, name);
        // The focus-out event is sent straight to the box without moving real focus. The box's
        // leave handling, such as reformatting or refusing the value, then runs even when the
        // window is not active.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(b, &out);
    }
    static void click(QWidget &e, const char *name) { QTest::mouseClick(child<QWidget>(e, name), Qt::LeftButton); }
    // One click on a spinner's arrow.
    static void spin(QWidget &e, const char *name, int direction)
    {
        // A failing QVERIFY here returns only from this helper. The test records the failure, but
        // the calling case still goes on.
        QAbstractSpinBox *s = child<QAbstractSpinBox>(e, name);
        QVERIFY(s->isEnabled());
        s->stepBy(direction);
    }
    QVariant scalar(const QString &sql) { return m_db->scalar(sql); }
    // Reads the first column of the query's result as an int. A non-numeric or empty result gives
    // 0.
    int count(const QString &sql) { return scalar(sql).toInt(); }

private slots:
    // Runs before every case, so each one starts from the same database. Small's dates, 1 to 12
    // June, give the duration of 11 checked later. Other runs from 1 Jan 2024 to 1 Jan 2025.
    void init()
    {
        m_db = std::make_unique<ListTestDatabase>();
        m_prompter = std::make_shared<ScriptedPrompter>();
        Prompter::install(m_prompter);
        m_db->exec("insert into Company (PKey, CompanyName, Fullname, Parent) values (5, 'Acme', 'Acme Ltd', 0)");
        m_db->exec("insert into ProjectGroup (GroupID, GroupName, Parent, Ierarch) values (31, 'Roads', 0, 0)");
        m_db->exec("insert into ProjectType (GroupID, GroupName, Parent, Ierarch) values (41, 'Public', 0, 0)");
        m_db->exec("insert into Project (PKey, ProjectName, PrFullname, StartDate, DeliveryDate, Parent, Client, "
                   "Categories, cType, EstimateCost) values "
                   "(1, 'Big', 'Big', '2024-06-01 00:00:00', '2024-06-30 00:00:00', 0, 5, 31, 41, 1000)");
        m_db->exec("insert into Project (PKey, ProjectName, PrFullname, StartDate, DeliveryDate, Parent) values "
                   "(2, 'Small', 'Big:Small', '2024-06-01 00:00:00', '2024-06-12 00:00:00', 1)");
        m_db->exec("insert into Project (PKey, ProjectName, PrFullname, StartDate, DeliveryDate, Parent) values "
                   "(3, 'Other', 'Other', '2024-01-01 00:00:00', '2025-01-01 00:00:00', 0)");
        m_picked = 0;
        // Ignores the record kind, parent widget and text it is given, and answers only with
        // m_picked or the current key.
        EditorPicker::instance() = [this](RecordKind, qint64 current, QWidget *, const QString &) {
            return m_picked > 0 ? m_picked : current;
        };
    }
    // Undoes every global change in init() and in the cases: the registered project editor, the
    // picker, and the scripted prompter, which is replaced by a console one. The database is
    // dropped last.
    void cleanup()
    {
        EditorRegistry::unregisterEditor(RecordKind::Project);
        EditorPicker::instance() = nullptr;
        Prompter::install(std::make_shared<ConsolePrompter>());
        m_db.reset();
    }

    // The end date typed whole over the shown one (Tab ends it) gives the
    // duration and is stored; one that is no date is refused by its name.
    void typedEndDate()
    {
        auto e = open(3);
        // The window must be active before key clicks reach its boxes.
        e->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(e.get()));
        // February 2024 has no 30th, so OK must refuse the text and name the "End Date" field in
        // the message.
        retype(*e, "dtDeliveryDate", QStringLiteral("2024-02-30"));
        ok(*e)->click();
        QVERIFY(!e->editResult().saved);
        QVERIFY2(m_prompter->lastText().startsWith(QStringLiteral("End Date: \"2024-02-30\" is not a date.")),
                 qPrintable(m_prompter->lastText()));
        // The start is 1 Jan 2024, so an end of 11 Jan gives a duration of 11 − 1 = 10 days. Tab
        // commits the typed date, and the duration is recomputed from it.
        retype(*e, "dtDeliveryDate", QStringLiteral("11 Jan 2024"));
        QTest::keyClick(child(*e, "dtDeliveryDate"), Qt::Key_Tab);
        QCOMPARE(child(*e, "txtDuration")->text(), QStringLiteral("10"));
        ok(*e)->click();
        QVERIFY(e->editResult().saved);
        QCOMPARE(scalar("select DeliveryDate from Project where PKey=3").toDateTime().date(), QDate(2024, 1, 11));
    }

    void newProjectDefaults()
    {
        // New-project defaults: the end is five days after today, so the duration is 5. Status
        // data is 1, and the estimate reads 0.00. The parent box and its button are disabled while
        // chkParent is unticked. OK stays disabled until something changes.
        auto e = open(0);
        QCOMPARE(e->windowTitle(), QStringLiteral("New - Project"));
        const QDate today = QDate::currentDate();
        QCOMPARE(child<DateBox>(*e, "dtStartDate")->date(), today);
        QCOMPARE(child<DateBox>(*e, "dtDeliveryDate")->date(), today.addDays(5));
        QCOMPARE(child(*e, "txtDuration")->text(), QStringLiteral("5"));
        QCOMPARE(child<QComboBox>(*e, "cmbStatus")->currentData().toInt(), 1);
        QCOMPARE(child(*e, "txtEstimateExpenses")->text(), QStringLiteral("0.00"));
        QCOMPARE(child(*e, "txtProjectName")->maxLength(), 60);
        QVERIFY(!child(*e, "txtParent")->isEnabled());
        QVERIFY(!child<QToolButton>(*e, "cmdParent")->isEnabled());
        QVERIFY(!ok(*e)->isEnabled());
        // The captions are compared exactly, including the trailing space in "Used Material ".
        const QStringList captions{"General", "Subprojects", "Tasks", "Documents", "Job Staff", "Used Material ",
                                   "Company payments", "Person payments"};
        QCOMPARE(e->tabs()->count(), captions.size());
        for (int i = 0; i < captions.size(); ++i)
            QCOMPARE(e->tabs()->tabText(i), captions.at(i));
        VERIFY_ACCESSIBLE(e.get());
    }

    void existingProjectShowsItsFields()
    {
        auto e = open(2);
        QCOMPARE(e->windowTitle(), QStringLiteral("Small - Project"));
        QVERIFY(child<QCheckBox>(*e, "chkParent")->isChecked());
        QCOMPARE(child(*e, "txtParent")->text(), QStringLiteral("Big"));
        QVERIFY(child(*e, "txtParent")->isEnabled());
        // 12 June minus 1 June gives 11.
        QCOMPARE(child(*e, "txtDuration")->text(), QStringLiteral("11"));
        auto big = open(1);
        // The client box shows the company's Fullname, "Acme Ltd", not its CompanyName.
        QCOMPARE(child(*big, "txtClient")->text(), QStringLiteral("Acme Ltd"));
        // The expected text comes from budgetText, so the grouping follows whatever locale is
        // current.
        QCOMPARE(child(*big, "txtEstimateCost")->text(), ProjectSpinners::budgetText(1000.0));
        for (int i = 0; i < big->tabs()->count(); ++i)
            big->tabs()->setCurrentIndex(i);
        QCOMPARE(big->summaryPage(ProjectTab::Subprojects)->grid()->TextMatrix(1, 1), QStringLiteral("Small"));
        EditGrid *subprojects = big->summaryPage(ProjectTab::Subprojects)->grid();
        QCOMPARE(subprojects->Rows(), 3); // header, Small, the blank row
        QCOMPARE(subprojects->TextMatrix(2, 5), QString());
        QVERIFY(!ok(*big)->isEnabled());
        VERIFY_ACCESSIBLE(big.get());
    }

    // Work booked on a sub-project's task counts for the whole family: on
    // "Job Staff" (blue estimates, totals under the grid) and in the
    // expenses, read again on each return to "General".
    void familyWorkOnTheStaffTabAndTheExpenses()
    {
        // Task 10 belongs to Small (project 2), a child of Big. Its job row must still count for
        // Big. The estimate is 10 h at 20 = 200.00, and the actual is 4 h at 25 = 100.00.
        m_db->exec("insert into Person (PKey, FirstName, LastName) values (7, 'Ann', 'Lee')");
        m_db->exec("insert into Task (PKey, TskName, Project) values (10, 'Dig', 2)");
        m_db->exec("insert into PersonJob (PersonKey, TaskKey, EstJobHours, EstRate, JobHours, ActRate) "
                   "values (7, 10, 10, 20, 4, 25)");
        auto e = open(1);
        QCOMPARE(child(*e, "txtEstimateExpenses")->text(), QStringLiteral("200.00"));
        // Index 4 is "Job Staff".
        e->tabs()->setCurrentIndex(4);
        EditGrid *staff = e->summaryPage(ProjectTab::Staff)->grid();
        QCOMPARE(staff->Rows(), 3);
        QCOMPARE(staff->TextMatrix(1, 2), QStringLiteral("10"));
        QCOMPARE(staff->TextMatrix(1, 4), QStringLiteral("20.00"));
        QCOMPARE(staff->estimateTotalBox()->text(), QStringLiteral("200.00"));
        QCOMPARE(staff->actualTotalBox()->text(), QStringLiteral("100.00"));
        // CellForeColor reads the current row, so row 1 is selected first.
        staff->setRow(1);
        QCOMPARE(staff->CellForeColor(2), ProjectSummaryLayout::EstimateColor);
        QCOMPARE(staff->CellForeColor(4), ProjectSummaryLayout::EstimateColor);

        // A second job is added straight to the database while the editor is open: 5 h at 20 = 100
        // more. Returning to "General" rereads the totals. The estimate becomes 200 + 100 =
        // 300.00, and the actual stays 100.00 because the new row has no actual hours.
        m_db->exec("insert into PersonJob (PersonKey, TaskKey, EstJobHours, EstRate) values (7, 10, 5, 20)");
        e->tabs()->setCurrentIndex(0);
        QCOMPARE(child(*e, "txtEstimateExpenses")->text(), QStringLiteral("300.00"));
        QCOMPARE(child(*e, "txtActualExpenses")->text(), QStringLiteral("100.00"));
    }

    // The summary grids show whole captions and dates, and their totals
    // sit under the estimate and actual columns.
    void summaryGridsFitTheirTextsAndTotals()
    {
        // One job row gives each grid a data row 1 whose texts can be measured.
        m_db->exec("insert into Person (PKey, FirstName, LastName) values (7, 'Ann', 'Lee')");
        m_db->exec("insert into Task (PKey, TskName, Project) values (10, 'Dig', 2)");
        m_db->exec("insert into PersonJob (PersonKey, TaskKey, EstJobHours, EstRate) values (7, 10, 10, 20)");
        auto e = open(1);
        e->show();
        for (const ProjectTab tab : {ProjectTab::Subprojects, ProjectTab::Staff}) {
            e->tabs()->setCurrentWidget(e->summaryPage(tab));
            EditGrid *grid = e->summaryPage(tab)->grid();
            QTableView *view = grid->grid();
            // Captions are measured in bold, so each column must be wider than the bold header
            // text.
            QFont bold = view->horizontalHeader()->font();
            bold.setBold(true);
            // Column 0 and hidden columns are not measured.
            for (int c = 1; c < grid->Cols(); ++c) {
                if (view->isColumnHidden(c))
                    continue;
                QVERIFY2(view->columnWidth(c) > QFontMetrics(bold).horizontalAdvance(grid->TextMatrix(0, c)),
                         qPrintable(grid->TextMatrix(0, c)));
                QVERIFY2(view->columnWidth(c) > view->fontMetrics().horizontalAdvance(grid->TextMatrix(1, c)),
                         qPrintable(grid->TextMatrix(1, c)));
            }
        }
        EditGrid *staff = e->summaryPage(ProjectTab::Staff)->grid();
        QTableView *view = staff->grid();
        // Gives a column's left edge in the staff grid widget's coordinates, the same frame the
        // total boxes are mapped into.
        const auto columnX = [&](int c) {
            return view->viewport()->mapTo(staff, QPoint(view->columnViewportPosition(c), 0)).x();
        };
        // The totals must line up with the columns within 3 pixels. The estimate total sits under
        // column 2 and the actual total under column 3, and the estimate box must match column 2's
        // width.
        QVERIFY(std::abs(staff->estimateTotalBox()->mapTo(staff, QPoint()).x() - columnX(2)) <= 3);
        QVERIFY(std::abs(staff->actualTotalBox()->mapTo(staff, QPoint()).x() - columnX(3)) <= 3);
        QVERIFY(std::abs(staff->estimateTotalBox()->width() - view->columnWidth(2)) <= 3);
    }

    // Opening a summary tab on a new project stores it; OK then updates
    // that row instead of adding a second one.
    void earlySaveThenOkLeavesOneRow()
    {
        auto e = open(0);
        retype(*e, "txtProjectName", "Bridge");
        // Leaving "General" for "Subprojects" on an unsaved project stores it at once. The project
        // gets a key, and the chosen tab stays current.
        e->tabs()->setCurrentIndex(1);
        QVERIFY(e->recordKey() > 0);
        QCOMPARE(e->tabs()->currentIndex(), 1);
        const QString where = QStringLiteral(" from Project where PKey=%1").arg(e->recordKey());
        QCOMPARE(count("select count(*) from Project where ProjectName='Bridge'"), 1);
        QCOMPARE(count("select UserRecord" + where), 1); // the real user, not a stamp
        // After the early save there is a stored record behind the window, and OK is enabled.
        QVERIFY(ok(*e)->isEnabled());
        e->tabs()->setCurrentIndex(0);
        retype(*e, "txtProjectName", "Bridge 2");
        ok(*e)->click();
        QVERIFY(e->editResult().saved);
        // Three fixture rows plus Bridge make 4. OK updated the early-saved row instead of
        // inserting a second one.
        QCOMPARE(count("select count(*) from Project"), 4);
        // A top-level project's full name is its name alone.
        QCOMPARE(scalar("select PrFullName" + where).toString(), QStringLiteral("Bridge 2"));
    }

    void blankNameStopsTheEarlySave()
    {
        auto e = open(0);
        // Index 3 is "Documents". With no name, the early save is refused, the message is shown,
        // and the editor falls back to "General" without storing anything.
        e->tabs()->setCurrentIndex(3);
        QCOMPARE(m_prompter->lastText(), QStringLiteral("You should enter Project Name"));
        QCOMPARE(e->tabs()->currentIndex(), 0);
        QCOMPARE(e->recordKey(), 0);
        QCOMPARE(count("select count(*) from Project"), 3);
    }

    void subprojectFromTheTabCarriesThePresets()
    {
        // The grid's double click opens the registered project editor as a modal child. Without
        // this registration, no sub-project editor would open.
        EditorRegistry::registerEditor(RecordKind::Project, [](QWidget *parent) { return new ProjectEditor(parent); });
        auto e = open(1);
        e->tabs()->setCurrentIndex(1);
        EditGrid *grid = e->summaryPage(ProjectTab::Subprojects)->grid();
        // The last row is the blank one, so the double click asks for a new sub-project.
        grid->setRow(grid->Rows() - 1); // the blank row: a new sub-project
        bool saw = false;
        // The zero-delay timer fires once the modal editor's own event loop runs. The emit below
        // blocks until that editor closes. saw proves that the lambda actually ran, because a
        // QVERIFY inside it returns only from the lambda.
        QTimer::singleShot(0, this, [&] {
            auto *sub = qobject_cast<ProjectEditor *>(QApplication::activeModalWidget());
            QVERIFY(sub);
            saw = true;
            // The sub-project editor takes on the sub-project background colour and Big's parent,
            // client, category (31) and type (41).
            QCOMPARE(sub->palette().color(QPalette::Window),
                     colorFromWindows(ProjectSummaryLayout::SubprojectBackground));
            QVERIFY(child<QCheckBox>(*sub, "chkParent")->isChecked());
            QCOMPARE(child(*sub, "txtParent")->text(), QStringLiteral("Big"));
            QCOMPARE(child(*sub, "txtClient")->text(), QStringLiteral("Acme Ltd"));
            QCOMPARE(child<QComboBox>(*sub, "cmbCategory")->currentData().toInt(), 31);
            QCOMPARE(child<QComboBox>(*sub, "cmbType")->currentData().toInt(), 41);
            retype(*sub, "txtProjectName", "Ramp");
            ok(*sub)->click();
        });
        emit grid->DblClick();
        QVERIFY(saw);
        const QString where = QStringLiteral(" from Project where ProjectName='Ramp'");
        QCOMPARE(scalar("select Parent" + where).toInt(), 1);
        QCOMPARE(scalar("select Client" + where).toInt(), 5);
        QCOMPARE(scalar("select Categories" + where).toInt(), 31);
        // The full name joins the parent's full name and the new name with a colon.
        QCOMPARE(scalar("select PrFullName" + where).toString(), QStringLiteral("Big:Ramp"));
        // The list is rebuilt with the new row selected, and OK is enabled.
        QCOMPARE(grid->TextMatrix(grid->Row(), 1), QStringLiteral("Ramp"));
        // The header, Small, Ramp and the blank row make four rows.
        QCOMPARE(grid->Rows(), 4);
        QVERIFY(ok(*e)->isEnabled());
    }

    // The task editor opened from "Tasks" widens this project's end (the
    // user agrees there); OK here then stores without a conflict.
    void taskFromTheTabWidensTheProject()
    {
        // Registering the task editor lets the "Tasks" grid open it modally.
        EditorRegistry::registerEditor(RecordKind::Task, [](QWidget *parent) { return new TaskEditor(parent); });
        // The queued Yes answers the task editor's question about widening the project. The task
        // ends on 15 July, after Big's end of 30 June.
        m_prompter->answers.enqueue(Prompter::Answer::Yes);
        auto e = open(1);
        // An unsaved edit in this window, which must still be stored by the OK at the end.
        retype(*e, "txtDepartment", "Roads");
        e->tabs()->setCurrentIndex(2);
        EditGrid *grid = e->summaryPage(ProjectTab::Tasks)->grid();
        grid->setRow(grid->Rows() - 1);
        QTimer::singleShot(0, this, [&] {
            auto *task = qobject_cast<TaskEditor *>(QApplication::activeModalWidget());
            QVERIFY(task);
            retype(*task, "txtTaskName", "Pave");
            child<DateBox>(*task, "dtDeliveryDate")->setDate(QDate(2024, 7, 15));
            child<DateBox>(*task, "dtStartDate")->setDate(QDate(2024, 6, 10));
            child<QPushButton>(*task, "cmdOK")->click();
        });
        emit grid->DblClick();
        // The task editor is unregistered here because cleanup() unregisters only the project
        // editor.
        EditorRegistry::unregisterEditor(RecordKind::Task);
        QCOMPARE(scalar("select count(*) from Task where TskName='Pave' and Project=1").toInt(), 1);
        QCOMPARE(grid->TextMatrix(grid->Row(), 1), QStringLiteral("Pave"));
        // The widened end date already shows in this window before OK. Storing it then raises no
        // conflict with the row the task editor changed.
        QCOMPARE(child<DateBox>(*e, "dtDeliveryDate")->date(), QDate(2024, 7, 15));
        ok(*e)->click();
        QVERIFY2(e->editResult().saved, qPrintable(m_prompter->texts().join('|')));
        QCOMPARE(scalar("select Department from Project where PKey=1").toString(), QStringLiteral("Roads"));
        QCOMPARE(scalar("select DeliveryDate from Project where PKey=1").toDateTime().date(), QDate(2024, 7, 15));
    }

    void parentFromTheOwnFamilyRefused()
    {
        auto e = open(1);
        // Big has no parent, so ticking chkParent enables the parent box.
        click(*e, "chkParent");
        QVERIFY(child(*e, "txtParent")->isEnabled());
        // Big itself (1) and its child Small (2) are both refused. Each refusal leaves the box
        // empty and shows one message, so there are two in all.
        for (qint64 candidate : {1, 2}) {
            m_picked = candidate;
            click(*e, "cmdParent");
            QVERIFY(child(*e, "txtParent")->text().isEmpty());
        }
        QCOMPARE(m_prompter->shown.size(), 2);
        m_picked = 3;
        click(*e, "cmdParent");
        QCOMPARE(child(*e, "txtParent")->text(), QStringLiteral("Other"));
        ok(*e)->click();
        QVERIFY(e->editResult().saved);
        // Giving Big a parent also rewrites its child's full name down the chain, to
        // "Other:Big:Small".
        QCOMPARE(scalar("select PrFullName from Project where PKey=2").toString(), QStringLiteral("Other:Big:Small"));

        auto again = open(1);
        // Big now has Other as its parent, so this click unticks chkParent.
        click(*again, "chkParent"); // unticked: Parent 0 and the name alone
        QVERIFY(!child(*again, "txtParent")->isEnabled());
        ok(*again)->click();
        QCOMPARE(scalar("select Parent from Project where PKey=1").toInt(), 0);
        QCOMPARE(scalar("select PrFullName from Project where PKey=1").toString(), QStringLiteral("Big"));
    }

    void spinnersAndTypedNumbers()
    {
        auto e = open(3);
        // Traced from 0: up gives 100, down gives 50, down gives 0, and a further down stays at 0.
        // The texts are built by budgetText, so they follow the current locale's grouping.
        retype(*e, "txtEstimateCost", "0");
        const QStringList budgets{ProjectSpinners::budgetText(100.0), ProjectSpinners::budgetText(50.0),
                                  ProjectSpinners::budgetText(0.0), ProjectSpinners::budgetText(0.0)};
        const int steps[] = {1, -1, -1, -1};
        for (int i = 0; i < 4; ++i) {
            spin(*e, "UpDownBudget", steps[i]);
            QCOMPARE(child(*e, "txtEstimateCost")->text(), budgets.at(i));
        }
        retype(*e, "txtEstimateCost", "abc");
        leave(*e, "txtEstimateCost"); // no number: kept as typed, for OK to refuse
        QCOMPARE(child(*e, "txtEstimateCost")->text(), QStringLiteral("abc"));
        retype(*e, "txtEstimateCost", "1234.5");
        leave(*e, "txtEstimateCost"); // grouped, and still read back as the number typed
        QCOMPARE(child(*e, "txtEstimateCost")->text(), ProjectSpinners::budgetText(1234.5));

        // Two up steps from 95 end at 100. The refused 150 below then shows 100 as the upper
        // limit.
        retype(*e, "txtPercent", "95");
        leave(*e, "txtPercent");
        spin(*e, "UpDownPercent", 1);
        spin(*e, "UpDownPercent", 1);
        QCOMPARE(child(*e, "txtPercent")->text(), QStringLiteral("100"));
        retype(*e, "txtPercent", "150");
        leave(*e, "txtPercent");
        // The box goes back to the last accepted value, 100.
        QCOMPARE(m_prompter->lastText(), ProjectSpinners::percentMessage());
        QCOMPARE(child(*e, "txtPercent")->text(), QStringLiteral("100"));

        // A duration that is no number counts as 0, so the end date falls back to the start, 1 Jan
        // 2024, replacing 1 Jan 2025.
        retype(*e, "txtDuration", "x");
        QCOMPARE(child<DateBox>(*e, "dtDeliveryDate")->date(), QDate(2024, 1, 1));
        // The duration cannot go below 0. The single up step after it moves the end one day, to 2
        // Jan.
        spin(*e, "UpDownDuration", -1); // blocked at 0
        spin(*e, "UpDownDuration", 1);
        QCOMPARE(child<DateBox>(*e, "dtDeliveryDate")->date(), QDate(2024, 1, 2));
        ok(*e)->click();
        QVERIFY(e->editResult().saved);
        QCOMPARE(count("select Percent from Project where PKey=3"), 100);
        QCOMPARE(scalar("select EstimateCost from Project where PKey=3").toDouble(), 1234.5);
    }

    // A budget that is no number is refused by name and nothing is stored;
    // the decimal comma of a locale that writes one is read as such.
    void typedBudget_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored"); // -1: refused
        // Under en_US a comma is only a grouping mark, so "12,5" is refused while "1,234.5" is
        // read as 1234.5.
        QTest::newRow("letters after") << "en_US" << "12,5x" << -1.0;
        QTest::newRow("currency sign") << "en_US" << "$300" << -1.0;
        QTest::newRow("comma in English") << "en_US" << "12,5" << -1.0;
        QTest::newRow("grouped in English") << "en_US" << "1,234.5" << 1234.5;
        QTest::newRow("decimal comma") << "de_DE" << "12,5" << 12.5;
        QTest::newRow("grouped in German") << "de_DE" << "1.234,5" << 1234.5;
        // Under de_DE the comma is the decimal mark, so "1,000" is 1.0, not a thousand.
        QTest::newRow("comma is decimal, not thousands") << "de_DE" << "1,000" << 1.0;
    }
    void typedBudget()
    {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(double, stored);
        // A default-constructed QLocale is the current default, kept here to restore later.
        const QLocale was;
        QLocale::setDefault(QLocale(locale));
        auto e = open(3);
        retype(*e, "txtEstimateCost", typed);
        leave(*e, "txtEstimateCost");
        ok(*e)->click();
        // The default locale is restored before any check. A failing row therefore cannot leave
        // the changed locale to later rows or cases.
        QLocale::setDefault(was);
        if (stored < 0) {
            QVERIFY(!e->editResult().saved);
            QVERIFY(e->isVisible());
            QCOMPARE(m_prompter->lastText(), QStringLiteral("Budget of project is not a number: \"%1\"").arg(typed));
            QCOMPARE(child(*e, "txtEstimateCost")->text(), typed);
            // Project 3 was inserted without an EstimateCost, so an unchanged value reads back as
            // 0.0.
            QCOMPARE(scalar("select EstimateCost from Project where PKey=3").toDouble(), 0.0);
        } else {
            QVERIFY(e->editResult().saved);
            QCOMPARE(scalar("select EstimateCost from Project where PKey=3").toDouble(), stored);
        }
    }

    // Another workstation renamed the project meanwhile: nothing is stored
    // and the window keeps the user's text.
    void conflictKeepsTheWindowAndItsEdits()
    {
        auto e = open(3);
        retype(*e, "txtProjectName", "Mine");
        // Changing the row after the editor loaded it stands for another workstation's edit. OK
        // must then find the row differs from what was read.
        m_db->exec("update Project set ProjectName='Theirs' where PKey=3");
        ok(*e)->click();
        QCOMPARE(m_prompter->shown.size(), 1); // the conflict, answered "keep my edits"
        QVERIFY(!e->editResult().saved);
        QVERIFY(e->isVisible());
        QCOMPARE(child(*e, "txtProjectName")->text(), QStringLiteral("Mine"));
        QCOMPARE(scalar("select ProjectName from Project where PKey=3").toString(), QStringLiteral("Theirs"));
    }

    void readOnlyWithoutTheRight()
    {
        // A user with status 1 holds every right except ProjectEdit.
        m_db->m_user.status = 1;
        m_db->m_rights = Rights::all();
        m_db->m_rights.set(Rights::ProjectEdit, false);
        auto e = open(2);
        QVERIFY(child(*e, "txtProjectName")->isReadOnly());
        QVERIFY(!child<QToolButton>(*e, "cmdParent")->isEnabled());
        QVERIFY(!child<QWidget>(*e, "UpDownBudget")->isEnabled());
        // Activating the window must not re-enable the parent button.
        QApplication::setActiveWindow(e.get()); // activation must not unlock the parent box
        QVERIFY(!child<QToolButton>(*e, "cmdParent")->isEnabled());
        // Even a changed date leaves OK disabled. accept() is then called directly, past the
        // disabled button, and still stores nothing: StartDate keeps its fixture text.
        child<DateBox>(*e, "dtStartDate")->setDate(QDate(2024, 5, 1));
        QVERIFY(!ok(*e)->isEnabled());
        VERIFY_ACCESSIBLE(e.get());
        e->accept();
        QVERIFY(!e->editResult().saved);
        QCOMPARE(scalar("select StartDate from Project where PKey=2").toString(), QStringLiteral("2024-06-01 00:00:00"));
    }
};

// QTEST_MAIN builds the QApplication and runs every private slot as a case, with init() and
// cleanup() around each.
QTEST_MAIN(tst_ProjectEditor)
#include "tst_ProjectEditor.moc"
