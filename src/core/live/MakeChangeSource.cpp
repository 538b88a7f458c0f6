#include "MakeChangeSource.h"

#include "PostgresChangeSource.h"
#include "SqliteChangeSource.h"

#include "core/data/ConnectionCache.h"
#include "core/data/DataGateway.h"

namespace tess {

std::unique_ptr<ChangeSource> makeChangeSource(DataGateway &gateway)
{
    if (gateway.webMode()) {
        // Web mode: the web database's long poll (changes.asp) goes here.
        return nullptr;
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
