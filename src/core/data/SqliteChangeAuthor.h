#pragma once

#include <QSqlDatabase>
#include <QString>

namespace tess {

// Who writes, as the change log's SQLite triggers ask it: the functions
// tess_change_user() and tess_change_origin(). A trigger that calls a
// function its connection lacks fails the write, so every SQLite connection
// this process opens gets them (answering NULL) through an auto extension,
// whoever opens it; set() gives one connection its user and origin.
// Programs that are not ours (the sqlite3 shell) lack them: they can read
// the database but not write the program's tables.
namespace SqliteChangeAuthor {

// Makes every SQLite connection opened from now on carry the functions.
// Runs by itself when the program starts; calling it again does nothing.
void installEverywhere();

// The functions on an open connection, answering `user` and `origin`
// (empty: NULL). False with a reason when `db` is not an open SQLite
// connection.
bool set(const QSqlDatabase &db, const QString &user, const QString &origin, QString *error = nullptr);

} // namespace SqliteChangeAuthor

} // namespace tess
