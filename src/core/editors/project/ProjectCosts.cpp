#include "ProjectCosts.h"

#include "ProjectFamily.h"

#include "data/DataGateway.h"
#include "data/FieldHelpers.h"
#include "data/Recordset.h"

namespace tess {

ProjectCosts &ProjectCosts::operator+=(const ProjectCosts &o)
{
    estimateJob += o.estimateJob;
    actualJob += o.actualJob;
    estimateMaterial += o.estimateMaterial;
    actualMaterial += o.actualMaterial;
    estimateTotal += o.estimateTotal;
    actualTotal += o.actualTotal;
    return *this;
}

DataStatus ProjectCosts::ownCosts(DataGateway &gateway, const ProjectFamily &family, QHash<qint64, ProjectCosts> *out)
{
    out->clear();
    if (family.isEmpty())
        return DataStatus::success();
    Recordset rs;
    const DataStatus st = gateway.openRecordset(
        rs, QStringLiteral("select PKey,EstimateJob,ActualJob,EstimateMat,ActualMat,EstimateExpenses,ActualExpenses "
                           "from ProjectInfo")
                + family.condition(QStringLiteral("PKey")));
    if (!st)
        return st;
    out->reserve(rs.recordCount());
    for (int row = 0; row < rs.recordCount(); ++row) {
        ProjectCosts c;
        c.estimateJob = numberOrZero(rs.valueAt(row, 1));
        c.actualJob = numberOrZero(rs.valueAt(row, 2));
        c.estimateMaterial = numberOrZero(rs.valueAt(row, 3));
        c.actualMaterial = numberOrZero(rs.valueAt(row, 4));
        c.estimateTotal = numberOrZero(rs.valueAt(row, 5));
        c.actualTotal = numberOrZero(rs.valueAt(row, 6));
        out->insert(wholeOrZero(rs.valueAt(row, 0)), c);
    }
    return st;
}

ProjectCosts ProjectCosts::sum(const QHash<qint64, ProjectCosts> &own, const QVector<qint64> &keys)
{
    ProjectCosts total;
    for (qint64 key : keys)
        total += own.value(key);
    return total;
}

} // namespace tess
