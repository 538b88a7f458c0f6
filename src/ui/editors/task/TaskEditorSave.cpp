// The task editor's OK and early save: the store's checks, the editor's
// date rule, the parent projects' questions (asked before the unit of work
// opens), then the store's one unit of work for the task and everything
// that hangs on it.

#include "TaskEditor.h"

#include "ui/editors/money/TaskMoneyPage.h"

#include "TaskPredecessorsPage.h"
#include "TaskWorkPage.h"

#include "core/app/Prompter.h"
#include "ui/app/WindowRoutines.h"
#include "core/data/FieldHelpers.h"
#include "core/editors/schedule/LinkRules.h"
#include "ui/lists/ListWindow.h"
#include "core/reports/CellNumber.h"
#include "ui/widgets/CellEditor.h"
#include "ui/widgets/DateBox.h"
#include "ui/widgets/EditGrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

namespace tess {

namespace {

// Runs the task editor's checks and both saves. OK commits open cell editors, then checks the
// name, the date boxes, the texts and the money pages, moves the dates onto the links, asks the
// parent project questions, and only then calls the store's save. An early save stores just the
// task row, adopts its key and sets m_storedEarly, which dropStoredEarly reads to remove the row
// when the window closes unsaved. codeOf gives a combo's item data as an int, and 0 when no item
// is selected.
int codeOf(const QComboBox *box)
{
    return box->currentIndex() >= 0 ? box->currentData().toInt() : 0;
}

} // namespace

bool TaskEditor::refuse(const QString &message, QWidget *focus)
{
    // The result is always false, so callers can write `return refuse(...)`.
    Prompter::instance().warn(message);
    if (focus)
        focus->setFocus();
    return false;
}

bool TaskEditor::refuseBlankName()
{
    const QString why = TaskStore::nameRefusal(m_name->text());
    if (why.isEmpty())
        return false;
    // OK stays off until the name is typed; closing then asks nothing.
    m_saved = false;
    setClean();
    refuse(why, m_name);
    return true;
}

bool TaskEditor::checkInput()
{
    TaskFormTexts texts{m_name->text(), m_startTime->text(), m_finishTime->text(), m_duration->text(), m_percent->text(), {}};
    const QVector<QStringList> rows = m_pred->rows();
    // Lags are taken only from the link rows, in the order linkRows returns them.
    for (int r : m_pred->linkRows())
        texts.lags << rows.at(r).at(TaskPredecessorsPage::Lag);
    const TaskRefusal why = TaskStore::formRefusal(texts);
    using Field = TaskRefusal::Field;
    switch (why.field) {
    case Field::None:
        return true;
    case Field::Name:
        // Re-runs the blank-name refusal, so the name message, the clean state and the focus match
        // an OK refused by name.
        return !refuseBlankName();
    case Field::StartTime:
        return refuse(why.message, m_startTime);
    case Field::FinishTime:
        return refuse(why.message, m_finishTime);
    case Field::Duration:
        return refuse(why.message, m_duration);
    case Field::Percent:
        return refuse(why.message, m_percent);
    case Field::Lag:
        return refuse(why.message, m_pred->grid());
    }
    // Reached only for a field value outside the listed cases; the input then passes.
    return true;
}

bool TaskEditor::checkDates()
{
    // commitAll returns the first box that refuses its text, or null. The General tab is brought
    // forward so the refused box can take focus.
    if (DateBox *refused = DateBox::commitAll(this)) {
        m_tabs->setCurrentWidget(m_general);
        return refuse(refused->refusal(), refused);
    }
    const auto [start, finish] = pickerDates();
    if (const QString why = TaskStore::dateOrderRefusal(start, finish); !why.isEmpty()) {
        m_tabs->setCurrentWidget(m_general);
        return refuse(why, m_finishDate);
    }
    return true;
}

TaskRecord TaskEditor::formRecord(const QDateTime &start, const QDateTime &finish)
{
    TaskRecord r;
    r.key = m_request.key;
    r.name = m_name->text();
    r.start = start;
    r.finish = finish;
    r.estimateCost = numberOrZero(m_estimateCost->text());
    r.actualCost = numberOrZero(m_actualCost->text());
    r.percent = wholeOrZero(m_percent->text());
    r.project = projectKey();
    r.manager = m_manager->property("key").toLongLong();
    r.duration = wholeOrZero(m_duration->text());
    r.type = codeOf(m_type);
    r.category = codeOf(m_category);
    r.restDay = codeOf(m_restDay);
    r.unitDuration = codeOf(m_unit);
    r.labourHours = codeOf(m_labour);
    r.status = codeOf(m_status);
    r.priority = codeOf(m_priority);
    r.department = m_department->text();
    r.notes = m_notes->toPlainText();
    // formRecord also records category and type through setSavedGroups, so every call has that
    // side effect.
    setSavedGroups(r.category, r.type);
    return r;
}

bool TaskEditor::saveEarly()
{
    // A read-only editor or one with no gateway reports not saved and stores nothing.
    if (m_readOnly || !m_gateway) {
        m_saved = false;
        return false;
    }
    if (refuseBlankName() || !checkDates() || !checkInput())
        return false;
    m_pred->commitEditors();
    const auto [a, b] = pickerDates();
    TaskRecord record = formRecord(a, b);
    // The store may fill record.key; on failure saveFailed is given a reload of the record as its
    // retry.
    if (const DataStatus st = m_store.saveEarly(*m_gateway, &record, userKey()); !st)
        return saveFailed(st, [this] { loadRecord(); });
    // The stored key is adopted so a later OK updates this row, and the predecessors page is
    // pointed at it.
    m_request.key = record.key;
    m_storedEarly = true;
    m_pred->setTask(record.key);
    return true;
}

void TaskEditor::dropStoredEarly()
{
    // Acts only on a task stored by a tab and not stored since by OK.
    if (!m_storedEarly || m_saved || !m_gateway)
        return;
    // The flag is cleared first, so a second call removes nothing.
    m_storedEarly = false;
    RecordEditor::dropStoredEarly(*m_gateway, QStringLiteral("task"));
}

TaskChildren TaskEditor::children()
{
    TaskChildren c;
    c.linkRows = m_pred->rows();
    c.work = &m_pendingWork;
    for (TaskMoneyPage *money : {m_moneyCompany, m_moneyPerson}) {
        // Only loaded money pages add a store step to the unit of work.
        if (money->isLoaded())
            c.pages.push_back([money](DataGateway &gateway, qint64 task) { return money->store(gateway, task); });
    }
    return c;
}

bool TaskEditor::save()
{
    if (m_readOnly || !m_gateway)
        return false;
    if (refuseBlankName())
        return false;
    m_pred->commitEditors();
    // Each work grid leaves its current cell before the checks run.
    for (TaskWorkPage *page : {m_job, m_materials})
        page->grid()->DataGridStaff_LeaveCell();
    if (!checkDates() || !checkInput())
        return false;
    for (TaskMoneyPage *money : {m_moneyCompany, m_moneyPerson}) {
        if (const DataStatus v = money->validate(); !v) {
            m_tabs->setCurrentWidget(money);
            return refuse(v.text(), money->grid());
        }
    }

    // The editor moves the task onto its links.
    const auto [a, b] = pickerDates();
    // The dates from the links replace the typed ones in the boxes and in the record, so both show
    // the same dates.
    const TaskDates dates = LinkRules::datesFromLinks({a, b}, m_pred->linkInputs());
    setStartFinish(dates.start, dates.finish);
    TaskRecord record = formRecord(dates.start, dates.finish);
    const TaskChildren rows = children();

    // Asked before the unit of work opens: nothing is locked while the user
    // thinks. The tasks linked after this one count too: they move with it.
    QVector<ProjectDateQuestion> questions;
    // A failure while reading the questions is reported and nothing is stored.
    if (const DataStatus st = TaskStore::dateQuestions(*m_gateway, record, rows.linkRows, &questions); !st) {
        Prompter::instance().failure(st);
        return false;
    }
    QVector<ProjectDateQuestion> widen;
    for (const ProjectDateQuestion &q : questions) {
        // Each question is asked on its own; only projects answered yes go into `widen`.
        if (Prompter::instance().askYesNo(q.text, QStringLiteral("Save or not ")))
            widen << q;
    }

    // Cleared before the save and again on failure, so projectChanged reflects only a successful
    // OK.
    m_projectChanged = false;
    if (const DataStatus st = m_store.save(*m_gateway, &record, rows, userKey(), widen, &m_projectChanged); !st) {
        m_projectChanged = false;
        return saveFailed(st, [this] { loadRecord(); });
    }
    // The store's save is the unit of work (over the web it reads the costs
    // once more after its commit); the base then takes the key, tells the
    // list and leaves the editor clean.
    showSaved(record);
    afterSave(record.key);
    return true;
}

void TaskEditor::showSaved(const TaskRecord &saved)
{
    // The pending work rows are emptied and the early-save mark cleared; the cost boxes show the
    // totals held in the saved record.
    m_pendingWork.reset();
    m_storedEarly = false;
    m_estimateCost->setText(formatTotal(saved.estimateCost));
    m_actualCost->setText(formatTotal(saved.actualCost));
    if (m_projectChanged) {
        // The project list is refreshed only when the save changed a project's dates and such a
        // list window is found.
        if (auto *list = qobject_cast<ListWindow *>(findListWindow(RecordKind::Project)))
            list->RefereshGrid();
    }
}

} // namespace tess
