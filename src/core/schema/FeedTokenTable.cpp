/*
 * Creates the feed-token table for the database's engine and, on SQLite, raises the file's version
 * mark. ensure() always issues the create, which leaves an existing table as it is, so it can run
 * at every open.
 */
#include "FeedTokenTable.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tess::FeedTokenTable {

QString name() { return QStringLiteral("FeedToken"); }

QString createSql(Schema::Engine engine)
{
    // The hash is hex text compared exactly (no citext, no NOCASE); a row
    // without a hash only keeps the user's options.
    if (engine == Schema::Engine::PostgreSQL)
        return QStringLiteral("CREATE TABLE IF NOT EXISTS FeedToken (UserKey integer PRIMARY KEY, "
                              "TokenHash text UNIQUE, Made timestamp, Birthdays smallint)");
    return QStringLiteral("CREATE TABLE IF NOT EXISTS FeedToken (UserKey INTEGER PRIMARY KEY, "
                          "TokenHash TEXT UNIQUE, Made DATETIME, Birthdays SMALLINT)");
}

DataStatus ensure(QSqlDatabase &db)
{
    const auto engine = Schema::engineOf(db);
    if (!engine)
        return DataStatus::failure(-1, QStringLiteral("unsupported database driver \"%1\"").arg(db.driverName()));
    QSqlQuery q(db);
    if (!q.exec(createSql(*engine)))
        return DataStatus::failure(-1, QStringLiteral("The feed table cannot be made: %1").arg(q.lastError().text()));
    // PostgreSQL has no file version mark, so the work ends once the table exists.
    if (*engine != Schema::Engine::SQLite)
        return DataStatus::success();
    if (q.exec(QStringLiteral("PRAGMA user_version")) && q.next() && q.value(0).toInt() < SinceVersion) {
        q.finish();
        q.exec(QStringLiteral("PRAGMA user_version = %1").arg(SinceVersion));
    }
    return DataStatus::success();
}

} // namespace tess::FeedTokenTable
