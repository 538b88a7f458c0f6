#pragma once

#include <QString>

namespace tess {

namespace CompanyName {

// How a company is shown: its Fullname, or its name when that is empty.
QString display(const QString &companyName, const QString &fullname);
// The Fullname a company is saved with: "<parent's display name>:<name>"
// under a parent (nothing added around the colon), else the name.
QString fullname(const QString &parentDisplay, const QString &companyName);
// "<name> - Company".
QString caption(const QString &companyName);

} // namespace CompanyName

} // namespace tess
