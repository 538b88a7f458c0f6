#pragma once

#include <QSqlDatabase>
#include <QString>

namespace tess {

// Who writes on a SQLite connection, for the change log. The log's own
// triggers write no author, so any program (the sqlite3 shell included)
// can still write the database; a connection of ours that names its author
// gets a temporary trigger that fills UserName and Origin into each row it
// logs, from two functions defined on that connection alone.
namespace SqliteChangeAuthor {

// Names the author of `db`'s writes (empty: NULL). Needs the change log in
// the database; false with a reason when `db` is not an open SQLite
// connection or the trigger cannot be made.
bool set(const QSqlDatabase &db, const QString &user, const QString &origin, QString *error = nullptr);

} // namespace SqliteChangeAuthor

} // namespace tess
