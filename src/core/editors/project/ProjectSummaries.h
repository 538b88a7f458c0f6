#pragma once

#include "ProjectTab.h"

#include "core/data/DataError.h"

#include <QString>

namespace tess {

class DataGateway;
class ProjectFamily;
class Recordset;

// The rows of the summary tabs, in the column order of
// ProjectSummaryLayout::of(tab), followed by one blank row (the row that
// opens a new sub-project, task or document). Sums run over the whole
// family with IN lists; the grouped averages are weighted by quantity, 0
// when the quantity sum is 0, and come as "0.00" text. On "Subprojects"
// each row's costs (columns 5 to 10) are those of the sub-project's own
// family. An empty family (a project not saved yet) gives the blank row only.
namespace ProjectSummaries {

// The SELECT a tab reads (Subprojects: the sub-projects; their family sums
// are added from ProjectInfo afterwards).
QString query(ProjectTab tab, const ProjectFamily &family);

// The tab's rows as an in-memory recordset (nothing pending).
DataStatus load(DataGateway &gateway, ProjectTab tab, const ProjectFamily &family, Recordset *rows);

} // namespace ProjectSummaries

} // namespace tess
