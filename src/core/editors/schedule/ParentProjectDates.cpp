#include "ParentProjectDates.h"

#include "data/DataGateway.h"
#include "data/FieldHelpers.h"
#include "data/Recordset.h"

#include <QSet>

namespace tess::ParentProjectDates {

DataStatus questions(DataGateway &gateway, qint64 project, const QDateTime &start, const QDateTime &finish,
                     bool isTask, QVector<ProjectDateQuestion> *out)
{
    out->clear();
    const QString kind = isTask ? QStringLiteral(" task ") : QStringLiteral(" subproject ");
    QSet<qint64> visited;
    qint64 key = project;
    while (key != 0 && !visited.contains(key)) {
        visited.insert(key);
        Recordset rs;
        const DataStatus st = gateway.openRecordset(
            rs, QStringLiteral("select PKey,PrFullName,StartDate,DeliveryDate,Parent from Project where PKey=")
                    + QString::number(key));
        if (!st)
            return st;
        if (rs.recordCount() == 0)
            break;
        rs.moveFirst();
        const QString name = nullToEmpty(rs.value(QStringLiteral("PrFullName")));
        const QDateTime projectStart = rs.value(QStringLiteral("StartDate")).toDateTime();
        const QDateTime projectFinish = rs.value(QStringLiteral("DeliveryDate")).toDateTime();
        if (start.isValid() && projectStart.isValid() && start < projectStart)
            out->push_back({key, true, start,
                            QStringLiteral("The parent project ") + name + QStringLiteral(" begin later then this") + kind
                                + QStringLiteral(". Do you want to change Start Date of the Parent Project?")});
        if (finish.isValid() && projectFinish.isValid() && finish > projectFinish)
            out->push_back({key, false, finish,
                            QStringLiteral("The parent project ") + name + QStringLiteral(" finish earlier then this")
                                + kind + QStringLiteral(". Do you want to change End Date of the Parent Project?")});
        key = wholeOrZero(rs.value(QStringLiteral("Parent")));
    }
    return DataStatus::success();
}

DataStatus apply(DataGateway &gateway, const QVector<ProjectDateQuestion> &accepted, bool *changed)
{
    if (changed)
        *changed = false;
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
        if (!rs.hasPendingChanges())
            continue;
        st = gateway.saveRecordset(rs);
        if (!st)
            return st;
        if (changed)
            *changed = true;
    }
    return DataStatus::success();
}

} // namespace tess::ParentProjectDates
