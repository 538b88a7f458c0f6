#pragma once

#include <QSqlDatabase>

namespace tess {

class DataGateway;

// A PostgreSQL connection whose server went away (a restart, a backend
// ended by an administrator) stays "open" to Qt and fails every statement
// after. These find out without a round trip (what the server sent before
// it closed is read without waiting) so the next request gets a fresh one.
namespace ConnectionLiveness {

// True when `db` is a PostgreSQL connection the server has closed.
bool isDead(const QSqlDatabase &db);

// Closes the gateway's cached connection when it is dead (never inside a
// transaction), so its next use opens a new one; true when it did.
bool replaceIfDead(DataGateway &gateway);

} // namespace ConnectionLiveness

} // namespace tess
