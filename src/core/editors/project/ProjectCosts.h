#pragma once

#include "core/data/DataError.h"

#include <QHash>
#include <QVector>

namespace tess {

class DataGateway;
class ProjectFamily;

// The six cost sums of ProjectInfo (job, material and their total, each
// estimated and actual) of one project or of a group of projects.
struct ProjectCosts {
    double estimateJob = 0;
    double actualJob = 0;
    double estimateMaterial = 0;
    double actualMaterial = 0;
    double estimateTotal = 0;
    double actualTotal = 0;

    ProjectCosts &operator+=(const ProjectCosts &other);

    // Every member's own costs, in one read of ProjectInfo.
    static DataStatus ownCosts(DataGateway &gateway, const ProjectFamily &family, QHash<qint64, ProjectCosts> *out);
    // The sum of the own costs of `keys` (a member missing counts 0).
    static ProjectCosts sum(const QHash<qint64, ProjectCosts> &own, const QVector<qint64> &keys);
};

} // namespace tess
