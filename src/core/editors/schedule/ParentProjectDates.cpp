/*
 * Gathers questions that offer to widen the dates of the projects above a changed task or
 * sub-project, and writes the accepted ones back. askUpward walks one chain of parents, reading
 * one project per step by key. questions runs it for a single record. questionsForTasks first
 * merges the tasks' dates per project, then walks each chain and folds the results into one
 * question per project and date. apply rereads the named projects and saves those that changed.
 */
#include "ParentProjectDates.h"

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/data/Recordset.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace tess::ParentProjectDates {

namespace {

// What a question calls the record whose dates widen the project.
QString whose(bool isTask, const QString &task)
{
    if (!isTask)
        return QStringLiteral("this subproject");
    return task.isEmpty() ? QStringLiteral("this task") : QStringLiteral("the task \"%1\"").arg(task);
}

DataStatus askUpward(DataGateway &gateway, qint64 project, const QDateTime &start, const QDateTime &finish,
                     const QString &startBy, const QString &finishBy, QVector<ProjectDateQuestion> *out)
{
    out->clear();
    // The visited set ends the walk at a project met before, so a loop of parents is read only
    // once around.
    QSet<qint64> visited;
    qint64 key = project;
    while (key != 0 && !visited.contains(key)) {
        visited.insert(key);
        Recordset rs;
        const DataStatus st = gateway.openRecordset(
            rs, QStringLiteral("select PKey,PrFullName,StartDate,DeliveryDate,Parent from Project where PKey=")
                    + QString::number(key));
        // A failed read returns its status, leaving the questions gathered so far in `out`.
        if (!st)
            return st;
        if (rs.recordCount() == 0)
            break;
        rs.moveFirst();
        const QString name = nullToEmpty(rs.value(QStringLiteral("PrFullName")));
        const QDateTime projectStart = rs.value(QStringLiteral("StartDate")).toDateTime();
        const QDateTime projectFinish = rs.value(QStringLiteral("DeliveryDate")).toDateTime();
        // Each comparison needs both dates to be known; an equal start or finish asks nothing.
        if (start.isValid() && projectStart.isValid() && start < projectStart)
            out->push_back({key, true, start,
                            QStringLiteral("The parent project %1 begins later than %2. Do you want to change Start Date "
                                           "of the Parent Project?")
                                .arg(name, startBy)});
        if (finish.isValid() && projectFinish.isValid() && finish > projectFinish)
            out->push_back({key, false, finish,
                            QStringLiteral("The parent project %1 finishes earlier than %2. Do you want to change End "
                                           "Date of the Parent Project?")
                                .arg(name, finishBy)});
        // The parent key read here drives the next step, and 0 ends the loop.
        key = wholeOrZero(rs.value(QStringLiteral("Parent")));
    }
    return DataStatus::success();
}

} // namespace

DataStatus questions(DataGateway &gateway, qint64 project, const QDateTime &start, const QDateTime &finish,
                     bool isTask, QVector<ProjectDateQuestion> *out)
{
    // One record supplies both texts, so the start and finish questions name it the same way.
    return askUpward(gateway, project, start, finish, whose(isTask, {}), whose(isTask, {}), out);
}

DataStatus questionsForTasks(DataGateway &gateway, const QVector<ProjectSpan> &spans, QVector<ProjectDateQuestion> *out)
{
    out->clear();
    // One span per project, widest first: fewer walks, and every project is
    // compared with the widest dates of the tasks below it.
    QVector<ProjectSpan> merged;
    QHash<qint64, QString> startBy, finishBy; // which task gives a project's widest dates
    for (const ProjectSpan &s : spans) {
        if (s.project == 0)
            continue;
        auto it = std::find_if(merged.begin(), merged.end(), [&](const ProjectSpan &m) { return m.project == s.project; });
        if (it == merged.end()) {
            merged.push_back(s);
            continue;
        }
        // A later span only widens the merged one, and records its task as the source of that
        // date. A date it never wins keeps the first span's task.
        if (s.start.isValid() && (!it->start.isValid() || s.start < it->start)) {
            it->start = s.start;
            startBy[it->project] = s.task;
        }
        if (s.finish.isValid() && (!it->finish.isValid() || s.finish > it->finish)) {
            it->finish = s.finish;
            finishBy[it->project] = s.task;
        }
    }
    for (const ProjectSpan &s : std::as_const(merged)) {
        QVector<ProjectDateQuestion> asked;
        const DataStatus st =
            askUpward(gateway, s.project, s.start, s.finish, whose(true, startBy.value(s.project, s.task)),
                      whose(true, finishBy.value(s.project, s.task)), &asked);
        if (!st)
            return st;
        for (const ProjectDateQuestion &q : std::as_const(asked)) {
            // Chains of different projects can share ancestors. A question about the same project
            // and date kind is therefore kept once, with the earlier start or the later finish.
            auto same = std::find_if(out->begin(), out->end(), [&](const ProjectDateQuestion &o) {
                return o.project == q.project && o.startDate == q.startDate;
            });
            if (same == out->end())
                out->push_back(q);
            else if (q.startDate ? q.value < same->value : q.value > same->value)
                same->value = q.value;
        }
    }
    return DataStatus::success();
}

DataStatus apply(DataGateway &gateway, const QVector<ProjectDateQuestion> &accepted, bool *changed)
{
    if (changed)
        *changed = false;
    // Distinct projects in the order first met, so each one is read and saved once.
    QVector<qint64> projects;
    for (const ProjectDateQuestion &q : accepted) {
        if (!projects.contains(q.project))
            projects.push_back(q.project);
    }
    for (qint64 project : projects) {
        Recordset rs;
        DataStatus st = gateway.openRecordset(
            rs, QStringLiteral("select PKey,StartDate,DeliveryDate from Project where PKey=") + QString::number(project));
        if (!st)
            return st;
        if (rs.recordCount() == 0)
            continue;
        rs.moveFirst();
        for (const ProjectDateQuestion &q : accepted) {
            if (q.project == project)
                rs.setValue(q.startDate ? QStringLiteral("StartDate") : QStringLiteral("DeliveryDate"), q.value);
        }
        // When the recordset reports no pending change, no save is made and `changed` is left as
        // it is.
        if (!rs.hasPendingChanges())
            continue;
        st = gateway.saveRecordset(rs);
        // A failed save returns at once; projects saved before it stay written inside the caller's
        // unit of work.
        if (!st)
            return st;
        if (changed)
            *changed = true;
    }
    return DataStatus::success();
}

} // namespace tess::ParentProjectDates
