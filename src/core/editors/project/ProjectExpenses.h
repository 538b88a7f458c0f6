#pragma once

#include "core/data/DataError.h"

#include <QString>

namespace tess {

class DataGateway;
class ProjectFamily;

// "Estimate expenses:" and "Actual expenses" of the general tab: the
// costs (job and material) of the project and every project below it.
// ProjectInfo holds each project's own costs, so the family's sum counts
// every task once.
struct ProjectExpenses {
    double estimate = 0;
    double actual = 0;

    // "0.00".
    QString estimateText() const;
    QString actualText() const;

    static DataStatus load(DataGateway &gateway, const ProjectFamily &family, ProjectExpenses *out);
    // Walks the family of `project` first (0: nothing, both 0).
    static DataStatus load(DataGateway &gateway, qint64 project, ProjectExpenses *out);
};

} // namespace tess
