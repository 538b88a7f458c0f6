#pragma once

#include <QString>

namespace tess {

class DataGateway;

// What a login starts for the change log, and its end. After a login on the
// program's own database, the gateway's connection names the user and this
// program as the writer (ChangeAuthor), a database made before the change
// log gets it (the program writes the schema), and, when live refresh is
// wanted, LiveChanges listens to the database's source from its newest row.
namespace LiveSession {

void begin(DataGateway &gateway, const QString &userName);
// Stops listening (a logout, another database).
void end();

} // namespace LiveSession

} // namespace tess
