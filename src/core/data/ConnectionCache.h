#pragma once

#include "DataError.h"
#include "StatementCache.h"

#include <QSqlDatabase>
#include <QString>

namespace tess {

struct ConnectionSettings;
class SqlDialect;

// The engine behind a connection kind: "0", "1", "5" SQLite files, "2"
// PostgreSQL, "3" and "4" ODBC data sources.
enum class DatabaseEngine { None, SQLite, PostgreSQL, Odbc };
DatabaseEngine engineOfKind(const QString &kind);

// The one named Qt connection of a gateway, opened on demand and kept
// until closed. Opening prepares the session the rest of the gateway relies
// on: SQLite with foreign keys, busy timeout, WAL and our functions;
// PostgreSQL quiet and with our functions; ODBC to PostgreSQL switches the
// dialect to PostgreSQL.
class ConnectionCache
{
public:
    ConnectionCache();
    ~ConnectionCache();
    ConnectionCache(const ConnectionCache &) = delete;
    ConnectionCache &operator=(const ConnectionCache &) = delete;

    // The open connection, or a new one for `settings`; invalid (and
    // `status` set) when it cannot be opened; `opened` (optional) tells
    // whether it was opened just now.
    QSqlDatabase database(const ConnectionSettings &settings, DatabaseEngine engine, SqlDialect &dialect,
                          DataStatus *status, bool *opened = nullptr);
    void close();
    // The cached PostgreSQL connection no longer reaches its server (it
    // was dropped, or the server restarted): asked after a failure, with one
    // round trip. False for other engines and when nothing is cached.
    bool lost() const;
    // The prepared statements of the open connection; they go with it.
    StatementCache &statements() { return m_statements; }

private:
    QSqlDatabase fail(DataStatus failure, DataStatus *status);

    QString m_name;
    StatementCache m_statements;
};

} // namespace tess
