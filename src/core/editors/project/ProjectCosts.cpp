/*
 * Reads each family member's own cost sums from ProjectInfo into a hash keyed by project, and adds
 * them up for any chosen set of members. ownCosts() fills the hash once; sum() then totals any
 * subset without reading again.
 */
#include "ProjectCosts.h"

#include "ProjectFamily.h"

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/data/Recordset.h"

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
    out->reserve(family.size());
    // A hundred projects a statement: each ProjectInfo row costs several
    // correlated sums, and a whole large family in one statement passes
    // PostgreSQL's default JIT threshold, whose compiling takes far longer
    // than the statement itself.
    constexpr qsizetype Chunk = 100;
    const QVector<qint64> &keys = family.keys();
    // For example, 250 members are read in three statements of 100, 100 and 50 keys; an empty
    // family reads nothing and succeeds.
    for (qsizetype from = 0; from < keys.size(); from += Chunk) {
        Recordset rs;
        const DataStatus st = gateway.openRecordset(
            rs, QStringLiteral("select PKey,EstimateJob,ActualJob,EstimateMat,ActualMat,EstimateExpenses,ActualExpenses "
                               "from ProjectInfo where PKey IN ")
                    + ProjectFamily::inList(keys.mid(from, Chunk)));
        if (!st) {
            // A failed chunk empties the hash so no partial result is left.
            out->clear();
            return st;
        }
        for (int row = 0; row < rs.recordCount(); ++row) {
            ProjectCosts c;
            c.estimateJob = numberOrZero(rs.valueAt(row, 1));
            c.actualJob = numberOrZero(rs.valueAt(row, 2));
            c.estimateMaterial = numberOrZero(rs.valueAt(row, 3));
            c.actualMaterial = numberOrZero(rs.valueAt(row, 4));
            // The expenses columns fill the totals.
            c.estimateTotal = numberOrZero(rs.valueAt(row, 5));
            c.actualTotal = numberOrZero(rs.valueAt(row, 6));
            // A member with no ProjectInfo row gets no entry.
            out->insert(wholeOrZero(rs.valueAt(row, 0)), c);
        }
    }
    return DataStatus::success();
}

ProjectCosts ProjectCosts::sum(const QHash<qint64, ProjectCosts> &own, const QVector<qint64> &keys)
{
    ProjectCosts total;
    // A missing key adds zeros; a key listed twice is counted twice.
    for (qint64 key : keys)
        total += own.value(key);
    return total;
}

} // namespace tess
