#pragma once

#include "Schema.h"

#include <QSqlDatabase>
#include <QString>

namespace tess {

// The database's own random id: one row, made once by the first writer
// that needs it and never changed, so that what is written out of this
// database (iCalendar UIDs) never meets what another database wrote.
//
// Like the feed table it is not one of the program's record tables. The
// template databases carry the table but no row: every copy of a template
// makes its own id on first use.
//
// Added in schema version 4. An older database gets it from ensure().
namespace DatabaseIdentityTable {

inline constexpr int SinceVersion = 4;

QString name(); // "DatabaseIdentity"
QString createSql(Schema::Engine engine);
// The table when it is missing, the id when it has none (two writers at
// once agree on one: the second keeps the first's); `id` receives it.
// Marks a SQLite file as version 4.
DataStatus ensure(QSqlDatabase &db, QString *id = nullptr);
// The select that reads the id (no row: none made yet).
QString selectSql();

} // namespace DatabaseIdentityTable

} // namespace tess
