#pragma once

#include "ChangeSource.h"

#include <memory>

namespace tess {

class DataGateway;

// The source fit for the database `gateway` is set to: a SQLite file's poll,
// a PostgreSQL server's notifications; nullptr where none is (ODBC, no
// database, web mode until its source is added).
std::unique_ptr<ChangeSource> makeChangeSource(DataGateway &gateway);

} // namespace tess
