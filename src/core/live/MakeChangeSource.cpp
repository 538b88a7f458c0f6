/*
 * Chooses a ChangeSource for the gateway's current database. Web mode needs an HttpWebBackend, a
 * SQLite source needs a file name, and PostgreSQL gets a source built from the connection
 * settings; ODBC and no database get nullptr.
 */
#include "MakeChangeSource.h"

#include "PostgresChangeSource.h"
#include "SqliteChangeSource.h"

#include "core/data/ConnectionCache.h"
#include "core/data/DataGateway.h"
#include "core/data/web/HttpWebBackend.h"
#include "core/data/web/WebChangeSource.h"

namespace tess {

std::unique_ptr<ChangeSource> makeChangeSource(DataGateway &gateway)
{
    if (gateway.webMode()) {
        // The cast yields null for any other kind of web backend, and then no source is made.
        auto http = std::dynamic_pointer_cast<HttpWebBackend>(gateway.webBackend());
        return http ? makeWebChangeSource(std::move(http), gateway.webBase()) : nullptr;
    }
    const ConnectionSettings &settings = gateway.connection();
    switch (engineOfKind(settings.kind)) {
    case DatabaseEngine::SQLite:
        return settings.database.isEmpty() ? nullptr : std::make_unique<SqliteChangeSource>(settings.database);
    case DatabaseEngine::PostgreSQL:
        return std::make_unique<PostgresChangeSource>(settings);
    case DatabaseEngine::Odbc:
    case DatabaseEngine::None:
        break;
    }
    return nullptr;
}

} // namespace tess
