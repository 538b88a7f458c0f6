#pragma once

#include "core/data/DataError.h"

#include <QSqlDatabase>
#include <QString>

namespace tess {

// Names who writes on a connection, for the change log's triggers
// (core/schema/ChangeLogSchema.h): the user's name and the writing
// program's LiveChanges::origin(). It holds for the connection's life (a
// new connection starts unnamed: NULL in the log). PostgreSQL: the session
// settings tessarine.user and tessarine.origin; SQLite: the functions the
// triggers call (core/data/SqliteChangeAuthor.h).
namespace ChangeAuthor {

DataStatus set(QSqlDatabase &db, const QString &user, const QString &origin);

} // namespace ChangeAuthor

} // namespace tess
