/*
 * Sums the estimated and actual expense totals over a project's family and formats them for
 * display.
 */
#include "ProjectExpenses.h"

#include "ProjectCosts.h"
#include "ProjectFamily.h"

#include "core/reports/CellNumber.h"

namespace tess {

QString ProjectExpenses::estimateText() const
{
    return formatTotal(estimate);
}

QString ProjectExpenses::actualText() const
{
    return formatTotal(actual);
}

DataStatus ProjectExpenses::load(DataGateway &gateway, const ProjectFamily &family, ProjectExpenses *out)
{
    *out = ProjectExpenses();
    // out is reset first, so a failed read leaves both sums at 0.
    QHash<qint64, ProjectCosts> own;
    const DataStatus st = ProjectCosts::ownCosts(gateway, family, &own);
    if (!st)
        return st;
    // Of the summed costs, only the two totals are kept.
    const ProjectCosts total = ProjectCosts::sum(own, family.keys());
    out->estimate = total.estimateTotal;
    out->actual = total.actualTotal;
    return st;
}

DataStatus ProjectExpenses::load(DataGateway &gateway, qint64 project, ProjectExpenses *out)
{
    *out = ProjectExpenses();
    ProjectFamily family;
    const DataStatus st = ProjectFamily::load(gateway, project, &family);
    // For key 0 the family is empty, no costs are read, and both sums stay 0.
    return st ? load(gateway, family, out) : st;
}

} // namespace tess
