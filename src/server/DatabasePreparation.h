#pragma once

#include "WebDbConfig.h"

#include <QString>

namespace tess {

// What the server does to a database before it answers anybody: stored
// passwords still in clear text (an imported database) are replaced by
// their hashes, the feed table is made when missing (FeedTokenTable), and
// on PostgreSQL the views the read role sees the tables through
// (PostgresReadGate) and the view it sees users
// through (tess_read.users, every column but the password) is made and
// the read role is checked: it must not be able to write, nor read the
// password column or the feed tokens, nor be a superuser, nor reach other sessions (end or
// cancel them, read their statements, hold locks past its request) or
// anything outside the database (WAL messages, large objects, files,
// dblink).
namespace DatabasePreparation {

// An error text, empty when the database is ready. `deviceKey` receives
// the key the server signs workstations' device tokens with (made once and
// kept in the database, so a restart knows the tokens it handed out).
QString run(const WebDbConfig &config, QByteArray *deviceKey = nullptr);

// The device-token key of `db` (ServerKey), made when missing.
QByteArray deviceKey(QSqlDatabase &db, QString *error);

// The statements an administrator runs, as a superuser in the program's
// database, so that `readRole` may do no more than read (the README gives
// them too).
QStringList readRoleLockdown(const QString &readRole);

// How many clear-text passwords were replaced by hashes.
int hashClearPasswords(QSqlDatabase &db, QString *error);

} // namespace DatabasePreparation

} // namespace tess
