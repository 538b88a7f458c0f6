// The task editor's OK and early save: checks, the editor's date rule, the
// parent projects' questions (asked before the unit of work opens), then
// one unit of work for the task and everything that hangs on it.

#include "TaskEditor.h"

#include "ui/editors/money/TaskMoneyPage.h"

#include "TaskPredecessorsPage.h"
#include "TaskWorkPage.h"

#include "core/app/Prompter.h"
#include "ui/app/WindowRoutines.h"
#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/data/InsertProtocol.h"
#include "core/editors/ChildRowSync.h"
#include "core/editors/NumberInput.h"
#include "core/editors/schedule/LagText.h"
#include "core/editors/schedule/LinkRules.h"
#include "core/editors/schedule/ScheduleStore.h"
#include "core/editors/schedule/TaskDateForm.h"
#include "ui/lists/ListWindow.h"
#include "core/reports/CellNumber.h"
#include "ui/widgets/CellEditor.h"
#include "ui/widgets/EditGrid.h"
#include "ui/widgets/SaveFailurePrompt.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

namespace tess {

namespace {

QVariant codeOf(const QComboBox *box)
{
    return box->currentIndex() >= 0 ? box->currentData().toInt() : 0;
}

DataStatus circularLink()
{
    return DataStatus::failure(0, QStringLiteral("You cannot create circular link"));
}

} // namespace

bool TaskEditor::refuse(const QString &message, QWidget *focus)
{
    Prompter::instance().warn(message);
    if (focus)
        focus->setFocus();
    return false;
}

bool TaskEditor::checkInput()
{
    for (QLineEdit *box : {m_startTime, m_finishTime}) {
        if (!TaskDateForm::parseTime(box->text()))
            return refuse(QStringLiteral("The time \"%1\" is not a time of day (hh:mm).").arg(box->text()), box);
    }
    if (!numberInput(m_duration->text()))
        return refuse(notANumberMessage(QStringLiteral("Duration"), m_duration->text()), m_duration);
    if (!TaskDateForm::isValidPercent(m_percent->text()))
        return refuse(QStringLiteral("Percent complete must be a whole number from 0 to 100."), m_percent);
    const int badLag = m_pred->invalidLagRow();
    if (badLag >= 0)
        return refuse(LagText::invalidMessage(m_pred->rows().at(badLag).at(TaskPredecessorsPage::Lag)), m_pred->grid());
    return true;
}

void TaskEditor::writeFields(const QDateTime &start, const QDateTime &finish)
{
    m_rs.setValue(QStringLiteral("TskName"), m_name->text());
    m_rs.setValue(QStringLiteral("StartDate"), start);
    m_rs.setValue(QStringLiteral("DeliveryDate"), finish);
    m_rs.setValue(QStringLiteral("EstimateCost"), numberOrZero(m_estimateCost->text()));
    m_rs.setValue(QStringLiteral("ActualCost"), numberOrZero(m_actualCost->text()));
    m_rs.setValue(QStringLiteral("PercentComplete"), wholeOrZero(m_percent->text()));
    m_rs.setValue(QStringLiteral("Project"), projectKey());
    m_rs.setValue(QStringLiteral("Manager"), m_manager->property("key").toLongLong());
    m_rs.setValue(QStringLiteral("Duration"), wholeOrZero(m_duration->text()));
    m_rs.setValue(QStringLiteral("cType"), codeOf(m_type));
    m_rs.setValue(QStringLiteral("Categories"), codeOf(m_category));
    m_rs.setValue(QStringLiteral("restDay"), codeOf(m_restDay));
    m_rs.setValue(QStringLiteral("UnitDuration"), codeOf(m_unit));
    m_rs.setValue(QStringLiteral("LabourHours"), codeOf(m_labour));
    m_rs.setValue(QStringLiteral("Status"), codeOf(m_status));
    m_rs.setValue(QStringLiteral("Priority"), codeOf(m_priority));
    m_rs.setValue(QStringLiteral("Department"), m_department->text());
    m_rs.setValue(QStringLiteral("Notes"), m_notes->toPlainText());
    m_request.presets.category = wholeOrZero(m_rs.value(QStringLiteral("Categories")));
    m_request.presets.type = wholeOrZero(m_rs.value(QStringLiteral("cType")));
}

bool TaskEditor::saveEarly()
{
    if (m_readOnly || !m_gateway) {
        m_saved = false;
        return false;
    }
    if (m_name->text().trimmed().isEmpty()) {
        m_saved = false;
        m_ok->setEnabled(false);
        return refuse(QStringLiteral("You should enter Task Name"), m_name);
    }
    if (!checkInput())
        return false;
    m_pred->commitEditors();
    auto [a, b] = pickerDates();
    writeFields(qMin(a, b), qMax(a, b));
    int key = 0;
    DataStatus st;
    {
        DataGateway::Transaction unit(*m_gateway);
        st = unit.status();
        if (st)
            st = InsertProtocol::saveRecord(*m_gateway, m_rs, QStringLiteral("task"), userKey(), &key);
        if (st)
            st = unit.commit();
    }
    if (!st) {
        if (reportSaveFailure(st, windowTitle()) == SaveFailureChoice::Reload)
            loadRecord();
        return false;
    }
    m_request.key = key;
    m_storedEarly = true;
    m_pred->setTask(key);
    return true;
}

TaskDates TaskEditor::storedDates() const
{
    return {m_rs.value(QStringLiteral("StartDate")).toDateTime(), m_rs.value(QStringLiteral("DeliveryDate")).toDateTime()};
}

void TaskEditor::dropStoredEarly()
{
    if (!m_storedEarly || m_saved || !m_gateway)
        return;
    m_storedEarly = false;
    RecordEditor::dropStoredEarly(*m_gateway, QStringLiteral("task"));
}

DataStatus TaskEditor::storeLinks(qint64 key)
{
    ChildRowSync sync({{TaskPredecessorsPage::PredKey, QStringLiteral("PredTask")},
                       {TaskPredecessorsPage::TypeCode, QStringLiteral("PredType")},
                       {TaskPredecessorsPage::Lag, QStringLiteral("Lag")}});
    sync.setNewRowValues({{QStringLiteral("TaskKey"), key}});
    sync.setBlankRule([](const QStringList &cells) { return wholeOrZero(cells.value(TaskPredecessorsPage::PredKey)) == 0; });
    Recordset stored;
    DataStatus st = m_gateway->openRecordset(stored, QStringLiteral("select * from Predecessor where TaskKey=")
                                                         + QString::number(key));
    if (!st)
        return st;
    const ChildRowSync::Result r = sync.apply(m_pred->rows(), stored);
    if (!r.status)
        return r.status;
    if (!r.changed())
        return DataStatus::success();
    const QDateTime now = QDateTime::currentDateTime();
    for (int pos = 1; pos <= stored.recordCount(); ++pos) {
        stored.setAbsolutePosition(pos);
        const RowState state = stored.stateAt(pos - 1);
        if (state == RowState::New || state == RowState::Modified) {
            stored.setValue(QStringLiteral("UserRecord"), userKey());
            stored.setValue(QStringLiteral("TimeRecord"), now);
        }
    }
    return m_gateway->saveRecordset(stored);
}

DataStatus TaskEditor::storeCosts(qint64 key)
{
    Recordset sums;
    const DataStatus st = m_gateway->openRecordset(
        sums, QStringLiteral("select sum( EstimateExpenses) as sumEst,sum(ActualExpenses) as sumAct from TaskInfo "
                             "where PKey=")
                  + QString::number(key));
    if (!st)
        return st;
    if (sums.recordCount() == 0)
        return DataStatus::success();
    sums.moveFirst();
    m_rs.setValue(QStringLiteral("EstimateCost"), numberOrZero(sums.value(QStringLiteral("sumEst"))));
    m_rs.setValue(QStringLiteral("ActualCost"), numberOrZero(sums.value(QStringLiteral("sumAct"))));
    return m_rs.hasPendingChanges() ? m_gateway->saveRecordset(m_rs) : DataStatus::success();
}

DataStatus TaskEditor::storeAll(qint64 *key, const QVector<ProjectDateQuestion> &widen)
{
    DataGateway::Transaction unit(*m_gateway);
    DataStatus st = unit.status();
    int saved = 0;
    if (st)
        st = InsertProtocol::saveRecord(*m_gateway, m_rs, QStringLiteral("task"), userKey(), &saved);
    // The tasks linked after this one move with it, in this unit.
    ScheduleStore::Followers followers;
    if (st) {
        followers = ScheduleStore::follow(*m_gateway, saved, storedDates(), m_pred->links(saved));
        st = followers.status;
        if (st && followers.cycle)
            st = circularLink();
    }
    if (st)
        st = ScheduleStore::writeDates(*m_gateway, followers.graph, followers.moved);
    if (st)
        st = storeLinks(saved);
    if (st)
        st = m_pendingWork.store(*m_gateway, userKey());
    for (TaskMoneyPage *money : {m_moneyCompany, m_moneyPerson}) {
        if (st && money->isLoaded())
            st = money->store(*m_gateway, saved);
    }
    if (st)
        st = storeCosts(saved);
    if (st)
        st = ParentProjectDates::apply(*m_gateway, widen, &m_projectChanged);
    if (st)
        st = unit.commit();
    *key = saved;
    // A web unit's writes reach the server only with its commit, so the sums
    // read inside it missed this save's own work rows: read them once more.
    if (st && m_gateway->webMode())
        st = storeCosts(saved);
    return st;
}

bool TaskEditor::save()
{
    if (m_readOnly || !m_gateway)
        return false;
    if (m_name->text().trimmed().isEmpty()) {
        m_ok->setEnabled(false);
        m_saved = false;
        return refuse(QStringLiteral("You should enter Task Name"), m_name);
    }
    m_pred->commitEditors();
    for (TaskWorkPage *page : {m_job, m_materials})
        page->grid()->DataGridStaff_LeaveCell();
    if (!checkInput())
        return false;
    for (TaskMoneyPage *money : {m_moneyCompany, m_moneyPerson}) {
        if (const DataStatus v = money->validate(); !v) {
            m_tabs->setCurrentWidget(money);
            return refuse(v.text(), money->grid());
        }
    }

    const auto [a, b] = pickerDates();
    const TaskDates dates = LinkRules::datesFromLinks({qMin(a, b), qMax(a, b)}, m_pred->linkInputs());
    setStartFinish(dates.start, dates.finish);

    // Asked before the unit of work opens: nothing is locked while the user
    // thinks. The tasks linked after this one count too: they move with it.
    QVector<ProjectSpan> spans{{projectKey(), dates.start, dates.finish}};
    const ScheduleStore::Followers followers = ScheduleStore::follow(*m_gateway, m_request.key, dates, m_pred->links(m_request.key));
    DataStatus st = followers.status;
    if (st)
        st = ScheduleStore::projectSpans(*m_gateway, followers.graph, followers.moved, &spans);
    QVector<ProjectDateQuestion> questions;
    if (st)
        st = ParentProjectDates::questionsForTasks(*m_gateway, spans, &questions);
    if (!st) {
        Prompter::instance().failure(st);
        return false;
    }
    QVector<ProjectDateQuestion> widen;
    for (const ProjectDateQuestion &q : questions) {
        if (Prompter::instance().askYesNo(q.text, QStringLiteral("Save or not ")))
            widen << q;
    }

    writeFields(dates.start, dates.finish);
    const qint64 before = m_request.key;
    qint64 key = 0;
    m_projectChanged = false;
    st = storeAll(&key, widen);
    if (!st) {
        m_request.key = before; // a new task rolled back has no key
        m_projectChanged = false;
        if (reportSaveFailure(st, windowTitle()) == SaveFailureChoice::Reload)
            loadRecord();
        return false;
    }
    m_request.key = key;
    afterSave();
    return true;
}

void TaskEditor::afterSave()
{
    m_pendingWork.reset();
    m_storedEarly = false;
    m_estimateCost->setText(formatTotal(numberOrZero(m_rs.value(QStringLiteral("EstimateCost")))));
    m_actualCost->setText(formatTotal(numberOrZero(m_rs.value(QStringLiteral("ActualCost")))));
    if (m_projectChanged) {
        if (auto *list = qobject_cast<ListWindow *>(findListWindow(RecordKind::Project)))
            list->RefereshGrid();
    }
    notifyList();
    m_dirty = false;
    m_ok->setEnabled(false);
    m_saved = true;
}

} // namespace tess
