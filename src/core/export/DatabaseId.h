#pragma once

#include <QString>

namespace tess {

class DataGateway;

// The id that sets apart what this database writes out (iCalendar UIDs)
// from what any other database writes. Where the program opens the
// database itself, the id is made on first use and kept in the database;
// through the web database it is read from there (the server makes it).
// Should it not be readable, a stand-in made from where the database lives
// is used, still unlike any other database's.
namespace DatabaseId {
QString of(DataGateway &gateway);
} // namespace DatabaseId

} // namespace tess
