#pragma once

#include "ChangeSource.h"

#include <memory>

namespace tess {

class DataGateway;

// The source fit for the database `gateway` is set to: a SQLite file's poll,
// a PostgreSQL server's notifications, the web database's long poll;
// nullptr where none is (ODBC, no database).
std::unique_ptr<ChangeSource> makeChangeSource(DataGateway &gateway);

} // namespace tess
