#pragma once

#include "DataError.h"

#include <QSqlError>
#include <QString>
#include <QVariant>

class QSqlDatabase;
struct sqlite3;

namespace tess {

// A driver's error as the callers report it: the native number where the
// driver gives one (else `fallback`), the database's own text.
DataStatus statusFromError(const QSqlError &error, int fallback);

// "name" with inner quotes doubled.
QString quoteIdentifier(const QString &name);
// The same appended to `out` (statements built a column at a time).
void appendQuotedIdentifier(QString &out, const QString &name);

// A field value as the gateway binds it: dates as "yyyy-MM-dd HH:mm:ss" on
// every engine, null as an invalid QVariant.
QVariant bindableValue(const QVariant &value);

// The SQLite handle behind an open connection; nullptr for other drivers.
sqlite3 *sqliteHandle(const QSqlDatabase &db);

} // namespace tess
