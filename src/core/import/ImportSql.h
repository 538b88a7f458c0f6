#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

namespace tess::ImportSql {

// An imported value as a quoted SQL literal (quotes doubled by sqlText).
QString quoted(const QString &value);
// "LastName=... and FirstName=... and MiddleName=..." where a missing name
// part matches null and empty alike.
QString personNamesWhere(const QString &first, const QString &middle, const QString &last);
// The same with ? marks for the names given, their values appended to
// `binds` (a lookup in a loop keeps its statement prepared).
QString personNamesWhere(const QString &first, const QString &middle, const QString &last, QVector<QVariant> *binds);

} // namespace tess::ImportSql
