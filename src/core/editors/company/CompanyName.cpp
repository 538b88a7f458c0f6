/*
 * Builds a company's shown name, the Fullname it is saved with under a parent, and its window
 * caption.
 */
#include "CompanyName.h"

namespace tess::CompanyName {

QString display(const QString &companyName, const QString &fullname)
{
    return fullname.isEmpty() ? companyName : fullname;
}

QString fullname(const QString &parentDisplay, const QString &companyName)
{
    // "Acme" under "Group" gives "Group:Acme".
    return parentDisplay.isEmpty() ? companyName : parentDisplay + QLatin1Char(':') + companyName;
}

QString caption(const QString &companyName) { return companyName + QStringLiteral(" - Company"); }

} // namespace tess::CompanyName
