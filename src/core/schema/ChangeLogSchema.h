#pragma once

#include "Schema.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace tess {

// The change log: one row per record written to a table of the program, left
// by triggers so that other workstations hear of it (core/live). Like the
// feed table it is the database's own, not a record table: Schema's
// description and so every catalog leave it out.
//
//   ChangeLog (Seq counter, TableName, RecordKey, ChangeKind 1 insert /
//              2 update / 3 delete, UserName, Origin, ChangedAt local time)
//
// Who wrote: PostgreSQL triggers read the settings tessarine.user and
// tessarine.origin, SQLite triggers call tess_change_user() and
// tess_change_origin() (core/data/SqliteChangeAuthor.h); unset, both are
// NULL. PostgreSQL also notifies channel tessarine_changes once per
// transaction, at its commit, with the newest Seq as payload: a bulk write
// of thousands of rows queues one notification, not thousands.
//
// Rows older than a day go: every TrimEvery-th row, the writer that
// logs it deletes the old rows in front (they lie at the low end of Seq,
// so the delete stops at the first young row).
//
// Added in schema version 3. An older database gets it from ensure(), run by
// the writers when they open it and by `tessarine-admin change-log`.
namespace ChangeLogSchema {

inline constexpr int SinceVersion = 3;
inline constexpr int TrimEvery = 1000;

QString name();    // "ChangeLog"
QString channel(); // "tessarine_changes"

// The table, its trigger functions (PostgreSQL) and the triggers on every
// table of Schema::tableNames(), in order.
QStringList statements(Schema::Engine engine);
// What takes them away again (the triggers' cost is measured without them).
QStringList dropStatements(Schema::Engine engine);

// Whether the database has the table.
bool exists(QSqlDatabase &db);
// Makes the log when it is missing (all or nothing) and marks a SQLite file
// as version 3; does nothing when it is there.
DataStatus ensure(QSqlDatabase &db);

} // namespace ChangeLogSchema

} // namespace tess
