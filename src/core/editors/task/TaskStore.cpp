/*
 * Reads one task row into a TaskRecord, checks typed boxes and records against the task rules, and
 * saves the row together with everything attached to it. load opens m_row and either fills a
 * record from its fields or starts one with newTask. writeFields copies a record back onto that
 * same recordset, so load must run before any save. saveEarly stores the row alone so that a tab
 * can get a key. save goes through storeAll, which runs every step in a fixed order inside one
 * transaction and stops at the first failure, before commit. dateQuestions is asked before save,
 * and the questions the user accepts are passed into it.
 */
#include "TaskStore.h"

#include "TaskLinkRows.h"

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/data/InsertProtocol.h"
#include "core/editors/NumberInput.h"
#include "core/editors/rules/RecordRules.h"
#include "core/editors/schedule/LagText.h"
#include "core/editors/schedule/ScheduleStore.h"
#include "core/editors/schedule/TaskDateForm.h"
#include "core/editors/work/PendingWorkRows.h"
#include "core/lists/commands/DeleteRules.h"

#include <tuple>

namespace tess {

namespace {

const QString Table = QStringLiteral("task");

// A refusal is a failure with error number 0 that carries only the user-facing message.
DataStatus refused(const QString &message)
{
    return DataStatus::failure(0, message);
}

} // namespace

QString TaskStore::blankNameMessage()
{
    return QStringLiteral("You should enter Task Name");
}

QString TaskStore::circularLinkMessage()
{
    return QStringLiteral("You cannot create circular link");
}

QString TaskStore::percentMessage()
{
    return QStringLiteral("Percent complete must be a whole number from 0 to 100.");
}

// The duration is recomputed from the two dates, so the duration box agrees with them from the
// start. The presets fill only project, category and type, and key and manager stay 0.
TaskRecord TaskStore::newTask(const QDate &today, const Presets &presets)
{
    TaskRecord r;
    r.start = TaskDateForm::newTaskStart(today);
    r.finish = TaskDateForm::newTaskFinish(today);
    r.duration = TaskDateForm::durationDays(r.start, r.finish);
    r.unitDuration = 3; // days
    r.labourHours = 1;  // 8 hours
    r.restDay = 2;      // Saturday and Sunday
    r.category = presets.category;
    r.project = presets.project;
    r.type = presets.type;
    r.status = 1;
    return r;
}

// If the open fails, the call returns at once and leaves `out` untouched. If the key names no
// stored row, `out` gets a fresh newTask. Otherwise every field is read by its column name through
// the null-tolerant helpers.
DataStatus TaskStore::load(DataGateway &gateway, qint64 key, const Presets &presets, const QDate &today, TaskRecord *out)
{
    const DataStatus st = m_row.open(gateway, key);
    if (!st)
        return st;
    if (m_row.isNew()) {
        *out = newTask(today, presets);
        return st;
    }
    const Recordset &rs = m_row.recordset();
    const auto v = [&rs](const char *field) { return rs.value(QString::fromLatin1(field)); };
    TaskRecord r;
    r.key = wholeOrZero(v("PKey"));
    r.name = nullToEmpty(v("TskName"));
    r.project = wholeOrZero(v("Project"));
    r.manager = wholeOrZero(v("Manager"));
    r.start = v("StartDate").toDateTime();
    r.finish = v("DeliveryDate").toDateTime();
    // The stored Duration column is not read; the value is derived from the dates, just as
    // writeFields stores it.
    r.duration = TaskDateForm::durationDays(r.start, r.finish);
    r.percent = wholeOrZero(v("PercentComplete"));
    r.estimateCost = numberOrZero(v("EstimateCost"));
    r.actualCost = numberOrZero(v("ActualCost"));
    r.status = wholeOrZero(v("Status"));
    r.priority = wholeOrZero(v("Priority"));
    r.category = wholeOrZero(v("Categories"));
    r.type = wholeOrZero(v("cType"));
    r.unitDuration = wholeOrZero(v("UnitDuration"));
    r.restDay = wholeOrZero(v("restDay"));
    r.labourHours = wholeOrZero(v("LabourHours"));
    r.department = nullToEmpty(v("Department"));
    r.notes = nullToEmpty(v("Notes"));
    *out = r;
    return st;
}

// The checks run in the order of the boxes and the first failure wins. For example, a name of
// "Build" with a start time of "25:00" returns the Start time message with Field::StartTime, even
// if the duration is also bad. For a bad lag, index is its position in texts.lags, so a bad lag in
// the second link gives index 1.
TaskRefusal TaskStore::formRefusal(const TaskFormTexts &texts)
{
    using Field = TaskRefusal::Field;
    if (const QString why = nameRefusal(texts.name); !why.isEmpty())
        return {why, Field::Name};
    for (const auto &[text, field, caption] : {std::tuple{texts.startTime, Field::StartTime, "Start time"},
                                               {texts.finishTime, Field::FinishTime, "Finish time"}}) {
        if (!TaskDateForm::parseTime(text))
            return {QStringLiteral("%1: \"%2\" is not a time of day (hh:mm).").arg(QLatin1String(caption), text), field};
    }
    // Whether the text parses is tested before its value is dereferenced for the duration rule
    // below.
    if (!numberInput(texts.duration))
        return {notANumberMessage(QStringLiteral("Duration"), texts.duration), Field::Duration};
    if (const QString why = RecordRules::durationRefusal(*numberInput(texts.duration)); !why.isEmpty())
        return {why, Field::Duration};
    if (!TaskDateForm::isValidPercent(texts.percent))
        return {percentMessage(), Field::Percent};
    for (int i = 0; i < texts.lags.size(); ++i) {
        if (!LagText::isValid(texts.lags.at(i)))
            return {LagText::invalidMessage(texts.lags.at(i)), Field::Lag, i};
    }
    return {};
}

QString TaskStore::nameRefusal(const QString &name)
{
    return name.trimmed().isEmpty() ? blankNameMessage() : QString();
}

// Applies the same rules as formRefusal, but to values that are already converted. Both save paths
// call this, so a record built without formRefusal is still held back.
QString TaskStore::refusal(const TaskRecord &record)
{
    if (const QString why = nameRefusal(record.name); !why.isEmpty())
        return why;
    if (record.percent < 0 || record.percent > 100)
        return percentMessage();
    return dateOrderRefusal(record.start, record.finish);
}

QString TaskStore::dateOrderRefusal(const QDateTime &start, const QDateTime &finish)
{
    return RecordRules::dateOrderRefusal(start, finish);
}

// If the stored schedule cannot be loaded, status carries that failure and the message stays
// empty. Callers must read status before trusting an empty answer.
QString TaskStore::linkRefusal(DataGateway &gateway, qint64 task, qint64 pred, DataStatus *status)
{
    ScheduleGraph stored;
    *status = ScheduleStore::load(gateway, &stored);
    if (*status && stored.wouldCycle(task, pred))
        return circularLinkMessage();
    return {};
}

// Runs the same follow step that save will run, but only to learn which tasks would move; nothing
// is written here. The first span is the record's own project with its unsaved dates. The moved
// tasks' projects are added, and ParentProjectDates turns all the spans into questions.
DataStatus TaskStore::dateQuestions(DataGateway &gateway, const TaskRecord &record, const QVector<QStringList> &linkRows,
                                    QVector<ProjectDateQuestion> *out)
{
    out->clear();
    const TaskDates dates{record.start, record.finish};
    QVector<ProjectSpan> spans{{record.project, dates.start, dates.finish}};
    const ScheduleStore::Followers followers =
        ScheduleStore::follow(gateway, record.key, dates, TaskLinkRows::links(record.key, linkRows));
    DataStatus st = followers.status;
    // The edited task is "this task" in the questions; the others by name.
    QVector<qint64> others = followers.moved;
    // The edited task already has its span from the unsaved dates, so every occurrence of its key
    // is dropped from the moved list.
    others.removeAll(record.key);
    if (st)
        st = ScheduleStore::projectSpans(gateway, followers.graph, others, &spans);
    if (st)
        st = ParentProjectDates::questionsForTasks(gateway, spans, out);
    return st;
}

// Copies the record onto the row held in m_row without saving it. The key is not written, because
// InsertProtocol::saveRecord hands it back. The dates come in as separate arguments instead of
// being taken from the record.
void TaskStore::writeFields(const TaskRecord &record, const QDateTime &start, const QDateTime &finish)
{
    Recordset &rs = m_row.recordset();
    rs.setValue(QStringLiteral("TskName"), record.name);
    rs.setValue(QStringLiteral("StartDate"), start);
    rs.setValue(QStringLiteral("DeliveryDate"), finish);
    rs.setValue(QStringLiteral("EstimateCost"), record.estimateCost);
    rs.setValue(QStringLiteral("ActualCost"), record.actualCost);
    rs.setValue(QStringLiteral("PercentComplete"), record.percent);
    rs.setValue(QStringLiteral("Project"), record.project);
    rs.setValue(QStringLiteral("Manager"), record.manager);
    // What the list shows agrees with what the editor shows: the days
    // between the dates, whatever the duration box last held.
    rs.setValue(QStringLiteral("Duration"), TaskDateForm::durationDays(start, finish));
    rs.setValue(QStringLiteral("cType"), record.type);
    rs.setValue(QStringLiteral("Categories"), record.category);
    rs.setValue(QStringLiteral("restDay"), record.restDay);
    rs.setValue(QStringLiteral("UnitDuration"), record.unitDuration);
    rs.setValue(QStringLiteral("LabourHours"), record.labourHours);
    rs.setValue(QStringLiteral("Status"), record.status);
    rs.setValue(QStringLiteral("Priority"), record.priority);
    rs.setValue(QStringLiteral("Department"), record.department);
    rs.setValue(QStringLiteral("Notes"), record.notes);
}

// Unlike save, this writes only the row: no links, followers, work rows or pages, and the costs
// are stored as the record holds them. A refusal returns before any transaction is opened. The
// transaction lives in an inner block, so it is gone before the record is updated.
DataStatus TaskStore::saveEarly(DataGateway &gateway, TaskRecord *record, int userKey)
{
    if (!m_row.hasRow())
        return DataStatus::failure(DataErrorCode::NoCurrentRecord, QStringLiteral("There is no task to save."));
    if (const QString why = refusal(*record); !why.isEmpty())
        return refused(why);
    writeFields(*record, record->start, record->finish);
    int key = 0;
    DataStatus st;
    {
        DataGateway::Transaction unit(gateway);
        st = unit.status();
        if (st)
            st = InsertProtocol::saveRecord(gateway, m_row.recordset(), Table, userKey, &key);
        if (st)
            st = unit.commit();
    }
    if (!st)
        return st;
    // Key and duration change only after a successful commit; on any failure the record keeps its
    // old values.
    record->key = key;
    record->duration = TaskDateForm::durationDays(record->start, record->finish);
    return st;
}

// Both outputs are zeroed first, so a key of 0 or below, a failed query and an empty result all
// leave 0 and 0. The sums come from view TaskInfo for this one PKey, and a null sum reads as 0.
DataStatus TaskStore::costs(DataGateway &gateway, qint64 task, double *estimate, double *actual)
{
    *estimate = 0;
    *actual = 0;
    if (task <= 0)
        return DataStatus::success();
    Recordset sums;
    const DataStatus st = gateway.openRecordset(
        sums, QStringLiteral("select sum( EstimateExpenses) as sumEst,sum(ActualExpenses) as sumAct from TaskInfo "
                             "where PKey=")
                  + QString::number(task));
    if (!st || sums.recordCount() == 0)
        return st;
    sums.moveFirst();
    *estimate = numberOrZero(sums.value(QStringLiteral("sumEst")));
    *actual = numberOrZero(sums.value(QStringLiteral("sumAct")));
    return st;
}

// Writes the sums into the held row and saves the recordset only when it reports pending changes;
// a failed read leaves the row as it was.
DataStatus TaskStore::storeCosts(DataGateway &gateway, qint64 task)
{
    double estimate = 0, actual = 0;
    const DataStatus st = costs(gateway, task, &estimate, &actual);
    if (!st)
        return st;
    Recordset &rs = m_row.recordset();
    rs.setValue(QStringLiteral("EstimateCost"), estimate);
    rs.setValue(QStringLiteral("ActualCost"), actual);
    return rs.hasPendingChanges() ? gateway.saveRecordset(rs) : DataStatus::success();
}

// Each step runs only while st is success, in this order: checks, row, followers, link rows, work
// rows, pages, costs, parent dates, commit. Any failure returns before the commit. `key` receives
// the result of saveRecord even when a later step fails.
DataStatus TaskStore::storeAll(DataGateway &gateway, const TaskRecord &record, const TaskChildren &children, int userKey,
                               const QVector<ProjectDateQuestion> &accepted, qint64 *key, bool *projectsChanged)
{
    DataGateway::Transaction unit(gateway);
    DataStatus st = unit.status();
    if (!st)
        return st;
    // Checked inside the unit, with the row it writes.
    if (const QString why = refusal(record); !why.isEmpty())
        return refused(why);
    const TaskDates dates{record.start, record.finish};
    writeFields(record, dates.start, dates.finish);
    int saved = 0;
    st = InsertProtocol::saveRecord(gateway, m_row.recordset(), Table, userKey, &saved);
    *key = saved;
    // The tasks linked after this one move with it, in this unit.
    ScheduleStore::Followers followers;
    if (st) {
        // Follow uses the key just saved, so a new task's links are resolved against its real key.
        // A cycle found among the links becomes the circular-link refusal.
        followers = ScheduleStore::follow(gateway, saved, dates, TaskLinkRows::links(saved, children.linkRows));
        st = followers.status;
        if (st && followers.cycle)
            st = refused(circularLinkMessage());
    }
    if (st)
        st = ScheduleStore::writeDates(gateway, followers.graph, followers.moved);
    if (st)
        st = TaskLinkRows::store(gateway, saved, children.linkRows, userKey);
    if (st && children.work)
        st = children.work->store(gateway, userKey);
    // Once a page fails, the loop still iterates but skips the pages after it.
    for (const auto &page : children.pages) {
        if (st)
            st = page(gateway, saved);
    }
    // The costs are read after the work rows and pages are stored, so the sums include this save's
    // rows where the unit already shows them.
    if (st)
        st = storeCosts(gateway, saved);
    if (st)
        st = ParentProjectDates::apply(gateway, accepted, projectsChanged);
    if (st)
        st = unit.commit();
    // A web unit's writes reach the server only with its commit, so the sums
    // read inside it missed this save's own work rows: read them once more.
    if (st && gateway.webMode())
        st = storeCosts(gateway, saved);
    return st;
}

// Wraps storeAll and copies results into `record` only on success: the key, the duration derived
// from the dates, and both costs as storeCosts left them in the row. projectsChanged is cleared up
// front, so it reads false on every failure path, including a missing row.
DataStatus TaskStore::save(DataGateway &gateway, TaskRecord *record, const TaskChildren &children, int userKey,
                           const QVector<ProjectDateQuestion> &accepted, bool *projectsChanged)
{
    bool changed = false;
    if (projectsChanged)
        *projectsChanged = false;
    if (!m_row.hasRow())
        return DataStatus::failure(DataErrorCode::NoCurrentRecord, QStringLiteral("There is no task to save."));
    qint64 saved = 0;
    const DataStatus st = storeAll(gateway, *record, children, userKey, accepted, &saved, &changed);
    if (!st)
        return st;
    record->key = saved;
    record->duration = TaskDateForm::durationDays(record->start, record->finish);
    record->estimateCost = numberOrZero(m_row.recordset().value(QStringLiteral("EstimateCost")));
    record->actualCost = numberOrZero(m_row.recordset().value(QStringLiteral("ActualCost")));
    if (projectsChanged)
        *projectsChanged = changed;
    return st;
}

// A key of 0 or below is never blocked. Otherwise DeleteRules reports the first booking that stops
// the delete, and a failed check shows only in status.
QString TaskStore::deleteRefusal(DataGateway &gateway, qint64 task, DataStatus *status)
{
    QString message;
    *status = DataStatus::success();
    if (task > 0)
        *status = DeleteRules::firstBlock(gateway, RecordKind::Task, task, &message);
    return message;
}

} // namespace tess
