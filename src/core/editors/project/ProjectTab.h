#pragma once

#include <QString>
#include <QVector>

namespace tess {

// The editor's tabs, in their order.
enum class ProjectTab { General, Subprojects, Tasks, Documents, Staff, Material, CompanyPayments, PersonPayments };

namespace ProjectTabs {

QVector<ProjectTab> all();
// "General", "Subprojects", ..., "Used Material " (with its blank), ...
QString caption(ProjectTab tab);
// "general", "subproject", "task", "document", "staff", "material",
// "moneycomp", "moneypers".
QString key(ProjectTab tab);

} // namespace ProjectTabs

} // namespace tess
