// The gateway's connection: connection texts, settings, the cached Qt
// connection and its schema knowledge.
#include "DataGatewayPrivate.h"

#include "SqlTransaction.h"

namespace tess {

// Where the settings keep kind 1's database password; the caller reads it there and passes it to
// buildConnectionString.
QString DataGateway::databasePasswordSection() { return QStringLiteral("VavezavEain"); }
QString DataGateway::databasePasswordKey() { return QStringLiteral("DatabasePassword"); }
// This is only the setting's default. buildConnectionString never falls back to it, so a caller
// that passes no databasePassword gets an empty password in the text.
QString DataGateway::defaultDatabasePassword() { return QStringLiteral("tarn4817"); }

QString DataGateway::buildConnectionString(const QString &kind, const QString &database, const QString &user,
                                           const QString &password, const QString &server,
                                           const QString &databasePassword)
{
    // Values are spliced in as given, without escaping. q writes the empty '' values and the
    // quotes placed around most of the values.
    const QString q = QStringLiteral("'");
    // Kinds 0 and 1 get the same text. This is the only text that carries databasePassword, so
    // kinds 2 to 5 ignore it.
    if (kind == u"0" || kind == u"1") {
        return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;") + QStringLiteral("Password=;User ID=Admin;")
               + QStringLiteral("Data Source=") + database + QStringLiteral(";")
               + QStringLiteral("Mode=Share Deny None;Extended Properties=") + q + q + QStringLiteral(";")
               + QStringLiteral("Jet OLEDB:System database=") + QStringLiteral(";")
               + QStringLiteral("Jet OLEDB:Registry Path=") + q + q + QStringLiteral(";")
               + QStringLiteral("Jet OLEDB:Database Password=") + databasePassword + QStringLiteral(";")
               + QStringLiteral("Jet OLEDB:Engine Type=5;Jet OLEDB:Database Locking Mode=1;")
               + QStringLiteral("Jet OLEDB:Global Partial Bulk Ops=2;")
               + QStringLiteral("Jet OLEDB:Global Bulk Transactions=1;")
               + QStringLiteral("Jet OLEDB:New Database Password=") + q + q + QStringLiteral(";")
               + QStringLiteral("Jet OLEDB:Create System Database=False;")
               + QStringLiteral("Jet OLEDB:Encrypt Database=False;")
               + QStringLiteral("Jet OLEDB:Don't Copy Locale on Compact=False;")
               + QStringLiteral("Jet OLEDB:Compact Without Replica Repair=False;") + QStringLiteral("Jet OLEDB:SFP=False");
    }
    // Kind 2 quotes the user, password and catalog, but the server goes in unquoted, as written
    // ("host" or "host:port").
    if (kind == u"2") {
        return QStringLiteral("Provider= '") + QStringLiteral("sqloledb.1") + QStringLiteral("' ")
               + QStringLiteral(";Persist Security Info=True;User ID= '") + user + q + QStringLiteral(";Password= '")
               + password + q + QStringLiteral(";Initial Catalog= '") + database + q + QStringLiteral(";Data Source=")
               + server + QStringLiteral(";Connect Timeout=0");
    }
    // Kind 3 carries no user or password, only the data source and the catalog.
    if (kind == u"3") {
        return QStringLiteral("Provider= '") + QStringLiteral("MSDASQL.1") + q
               + QStringLiteral(";Persist Security Info=False;Data Source= '") + server + q
               + QStringLiteral(";Connect Timeout=0;Initial Catalog= '") + database + q;
    }
    // Kind 4 is kind 3 plus the user and password.
    if (kind == u"4") {
        return QStringLiteral("Provider= '") + QStringLiteral("MSDASQL.1") + q + QStringLiteral(";Password= '")
               + password + q + QStringLiteral(";Persist Security Info=True;User ID= '") + user + q
               + QStringLiteral(";Data Source= '") + server + q + QStringLiteral(";Connect Timeout=0;Initial Catalog= '")
               + database + q;
    }
    if (kind == u"5") {
        return QStringLiteral("Provider= '") + QStringLiteral("Microsoft.Jet.OLEDB.4.0") + q
               + QStringLiteral(";Persist Security Info=False;Data Source= '") + database + q;
    }
    // Any other kind, the empty one included, yields an empty string.
    return QString();
}

void DataGateway::setConnection(const ConnectionSettings &settings)
{
    // This runs first, under the old settings: an open unit of work ends rolled back, and the
    // cached connection and schema knowledge are dropped before the new kind takes effect.
    closeConnections();
    d->settings = settings;
    // Only SQLite and PostgreSQL get dialects of their own; ODBC kinds and unknown kinds share the
    // generic one.
    d->engine = engineOfKind(settings.kind);
    d->dialect.setEngine(d->engine == DatabaseEngine::SQLite       ? SqlDialect::Engine::SQLite
                         : d->engine == DatabaseEngine::PostgreSQL ? SqlDialect::Engine::PostgreSQL
                                                                   : SqlDialect::Engine::Generic);
}

const ConnectionSettings &DataGateway::connection() const { return d->settings; }

QString DataGateway::connectionString() const
{
    const ConnectionSettings &s = d->settings;
    // Rebuilt from the stored settings on each call, so it always follows the latest
    // setConnection.
    return buildConnectionString(s.kind, s.database, s.user, s.password, s.server, s.databasePassword);
}

QString DataGateway::connectionKind() const { return d->settings.kind; }

bool DataGateway::hasConnection() const
{
    const ConnectionSettings &s = d->settings;
    // A SQLite file or PostgreSQL database needs a database name, and an ODBC source needs its
    // server. An unknown kind never counts as set.
    switch (engineOfKind(s.kind)) {
    case DatabaseEngine::SQLite:
    case DatabaseEngine::PostgreSQL: return !s.database.isEmpty();
    case DatabaseEngine::Odbc: return !s.server.isEmpty();
    case DatabaseEngine::None: return false;
    }
    return false;
}

bool DataGateway::webMode() const { return d->webMode; }
void DataGateway::setWebMode(bool on) { d->webMode = on; }
QString DataGateway::webBase() const { return d->webBase; }
void DataGateway::setWebBase(const QString &base) { d->webBase = base; }
void DataGateway::setWebBackend(std::shared_ptr<WebBackend> backend) { d->web = std::move(backend); }
std::shared_ptr<WebBackend> DataGateway::webBackend() const { return d->web; }

const SqlDialect &DataGateway::dialect() const { return d->dialect; }

void DataGateway::clearSchemaCache()
{
    d->catalog.clear();
    // Kept statements may have been planned for the old schema
    // (PostgreSQL refuses to run those whose result columns changed).
    d->connections.statements().clear();
}

void DataGateway::closeConnections()
{
    // A unit of work cannot outlive its connection: it ends rolled back.
    if (d->unit && d->unit->transaction())
        endUnit(true);
    // Clearing the schema cache keeps the next connection from using column types or prepared
    // statements of the old one.
    d->connections.close();
    clearSchemaCache();
}

QSqlDatabase DataGateway::database(DataStatus *status)
{
    if (!hasConnection()) {
        if (status)
            *status = DataStatus::failure(DataErrorCode::ConnectionFailed, QStringLiteral("No database is set."));
        // With nothing set, any connection still cached is dropped too, so no later call reaches a
        // database the settings no longer name.
        d->connections.close();
        return QSqlDatabase();
    }
    bool opened = false;
    // The connection opens on demand. `opened` is true only when a new connection was made, so
    // connectionOpened runs once per fresh connection: at first use, or after a lost one was
    // closed.
    QSqlDatabase db = d->connections.database(d->settings, d->engine, d->dialect, status, &opened);
    if (opened && connectionOpened)
        connectionOpened(db);
    return db;
}

QSqlDatabase DataGateway::liveDatabase(DataStatus *status)
{
    // Outside a unit, connectionLost closes a PostgreSQL connection the server dropped, so
    // database() opens a fresh one. Inside a unit the check is skipped, because a lost connection
    // there would leave the unit able only to roll back.
    if (!d->unit)
        connectionLost();
    return database(status);
}

} // namespace tess
