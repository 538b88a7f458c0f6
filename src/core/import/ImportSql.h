#pragma once

#include <QString>

namespace tess::ImportSql {

// An imported value as a quoted SQL literal (quotes doubled by sqlText).
QString quoted(const QString &value);
// "LastName=... and FirstName=... and MiddleName=..." where a missing name
// part matches null and empty alike.
QString personNamesWhere(const QString &first, const QString &middle, const QString &last);

} // namespace tess::ImportSql
