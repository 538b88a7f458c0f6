/*
 * Lists the project editor's tabs in display order and maps each tab to its on-screen caption and
 * to a lower-case key. Both switches cover every enumerator, so the empty string after each is
 * reached only for a value outside the enumeration.
 */
#include "ProjectTab.h"

namespace tess::ProjectTabs {

QVector<ProjectTab> all()
{
    return {ProjectTab::General, ProjectTab::Subprojects, ProjectTab::Tasks, ProjectTab::Documents,
            ProjectTab::Staff, ProjectTab::Material, ProjectTab::CompanyPayments, ProjectTab::PersonPayments};
}

QString caption(ProjectTab tab)
{
    switch (tab) {
    case ProjectTab::General: return QStringLiteral("General");
    case ProjectTab::Subprojects: return QStringLiteral("Subprojects");
    case ProjectTab::Tasks: return QStringLiteral("Tasks");
    case ProjectTab::Documents: return QStringLiteral("Documents");
    case ProjectTab::Staff: return QStringLiteral("Job Staff");
    case ProjectTab::Material: return QStringLiteral("Used Material ");
    case ProjectTab::CompanyPayments: return QStringLiteral("Company payments");
    case ProjectTab::PersonPayments: return QStringLiteral("Person payments");
    }
    return {};
}

// The keys are distinct, so each one stands for exactly one tab.
QString key(ProjectTab tab)
{
    switch (tab) {
    case ProjectTab::General: return QStringLiteral("general");
    case ProjectTab::Subprojects: return QStringLiteral("subproject");
    case ProjectTab::Tasks: return QStringLiteral("task");
    case ProjectTab::Documents: return QStringLiteral("document");
    case ProjectTab::Staff: return QStringLiteral("staff");
    case ProjectTab::Material: return QStringLiteral("material");
    // The payment keys do not follow their captions: company payments give "moneycomp" and person
    // payments give "moneypers".
    case ProjectTab::CompanyPayments: return QStringLiteral("moneycomp");
    case ProjectTab::PersonPayments: return QStringLiteral("moneypers");
    }
    return {};
}

} // namespace tess::ProjectTabs
