/*
 * Imports to-dos as Task rows one at a time. Each to-do is checked for a name, for a due date not
 * before its start and for an existing task of the same name. Only then is it shown in the
 * progress, written as a new row of the Task table and saved on its own. Counts of imported,
 * existing and skipped to-dos, the stop flag and failures gather in the summary.
 */
#include "RecordImporters.h"

#include "NewRows.h"

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/data/Recordset.h"

namespace tess {

ImportSummary TaskImporter::run(const QVector<CalendarTask> &tasks, const ImportProgress &progress)
{
    ImportSummary summary;
    NewRows newRows;
    for (int i = 0; i < tasks.size(); ++i) {
        const CalendarTask &t = tasks[i];
        // A to-do without a name is named by its place in the list, counted from 1.
        if (t.summary.trimmed().isEmpty()) {
            summary.skip(QStringLiteral("to-do %1").arg(i + 1), QStringLiteral("it has no name"));
            continue;
        }
        // The rule every other path to a task keeps: a task never finishes
        // before it starts.
        if (t.start.isValid() && t.due.isValid() && t.due < t.start) {
            summary.skip(t.summary, QStringLiteral("Finish date must not be before Start date"));
            continue;
        }
        QVariant found;
        DataStatus st = m_gateway.singleValue(QStringLiteral("select PKey from Task where TskName=? order by PKey"),
                                              {t.summary}, &found);
        // A failed lookup is not counted as existing; its status reaches the failure branch below,
        // and no row is opened.
        if (st && !found.isNull()) {
            ++summary.alreadyThere;
            continue;
        }
        // Progress and the stop request come only for to-dos that passed the checks, so a run of
        // skipped ones never reaches a stop.
        progress.show(i + 1, int(tasks.size()), t.summary);
        if (progress.stop()) {
            summary.stopped = true;
            break;
        }
        Recordset rs;
        if (st)
            st = newRows.open(m_gateway, QStringLiteral("Task"), &rs);
        if (st) {
            rs.addNew();
            rs.setValue(QStringLiteral("TskName"), t.summary);
            if (t.start.isValid())
                rs.setValue(QStringLiteral("StartDate"), t.start);
            if (t.due.isValid())
                rs.setValue(QStringLiteral("DeliveryDate"), t.due);
            rs.setValue(QStringLiteral("Notes"), t.notes);
            rs.setValue(QStringLiteral("Status"), t.statusKey);
            rs.setValue(QStringLiteral("Priority"), t.priorityKey);
            // A negative percent leaves the field unset.
            if (t.percentComplete >= 0)
                rs.setValue(QStringLiteral("PercentComplete"), t.percentComplete);
            rs.setValue(QStringLiteral("Categories"), m_choice.group);
            rs.setValue(QStringLiteral("cType"), m_choice.type);
            rs.setValue(QStringLiteral("Project"), m_choice.projectKey);
            rs.setValue(QStringLiteral("UserRecord"), m_choice.userKey);
            rs.setValue(QStringLiteral("TimeRecord"), QDateTime::currentDateTime());
            st = m_gateway.saveRecordset(rs);
        }
        if (!st) {
            // fail gets the number of to-dos not yet done, this one included; when it returns true
            // the run ends.
            if (summary.fail(t.summary, st, int(tasks.size()) - i))
                break;
        } else
            ++summary.imported;
    }
    return summary;
}

} // namespace tess
