/*
 * Creates, on demand, the single-row table that holds the database's random id, and reads that id
 * back. ensure() tries the select first. Only when that yields no row does it create the table,
 * insert a fresh UUID with an insert that yields to an existing row, and select again, so callers
 * working at the same time all report whichever row was stored first.
 */
#include "DatabaseIdentityTable.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace tess::DatabaseIdentityTable {

namespace {

// Wraps the query's last error with the failed step, so "read" gives "The database id cannot be
// read: " followed by the driver text.
DataStatus failed(const QSqlQuery &q, const char *what)
{
    return DataStatus::failure(-1, QStringLiteral("The database id cannot be %1: %2")
                                       .arg(QLatin1String(what), q.lastError().text()));
}

} // namespace

QString name() { return QStringLiteral("DatabaseIdentity"); }

QString createSql(Schema::Engine engine)
{
    // One row only (Slot 1); the id is compared exactly.
    if (engine == Schema::Engine::PostgreSQL)
        return QStringLiteral("CREATE TABLE IF NOT EXISTS DatabaseIdentity (Slot integer PRIMARY KEY CHECK (Slot = 1), "
                              "DatabaseId text NOT NULL)");
    return QStringLiteral("CREATE TABLE IF NOT EXISTS DatabaseIdentity (Slot INTEGER PRIMARY KEY CHECK (Slot = 1), "
                          "DatabaseId TEXT NOT NULL)");
}

QString selectSql() { return QStringLiteral("select DatabaseId from DatabaseIdentity where Slot = 1"); }

DataStatus ensure(QSqlDatabase &db, QString *id)
{
    const auto engine = Schema::engineOf(db);
    if (!engine)
        return DataStatus::failure(-1, QStringLiteral("unsupported database driver \"%1\"").arg(db.driverName()));
    QSqlQuery q(db);
    if (q.exec(selectSql()) && q.next()) {
        if (id)
            *id = q.value(0).toString();
        return DataStatus::success();
    }
    q.finish();
    // Another program may make the table at the same moment: theirs serves.
    if (!q.exec(createSql(*engine)) && !q.exec(selectSql()))
        return failed(q, "stored");
    q.finish();
    // WithoutBraces gives the 36-character hyphenated form of a random UUID.
    const QString made = QUuid::createUuid().toString(QUuid::WithoutBraces);
    q.prepare(*engine == Schema::Engine::PostgreSQL
                  ? QStringLiteral("INSERT INTO DatabaseIdentity (Slot, DatabaseId) VALUES (1, ?) ON CONFLICT (Slot) DO NOTHING")
                  : QStringLiteral("INSERT OR IGNORE INTO DatabaseIdentity (Slot, DatabaseId) VALUES (1, ?)"));
    q.addBindValue(made);
    if (!q.exec())
        return failed(q, "stored");
    // The id is read back instead of using `made`: when another writer inserted first, the ignored
    // insert leaves that writer's id in the row.
    if (!q.exec(selectSql()) || !q.next())
        return failed(q, "read");
    if (id)
        *id = q.value(0).toString();
    q.finish();
    if (*engine == Schema::Engine::SQLite && q.exec(QStringLiteral("PRAGMA user_version")) && q.next()
        && q.value(0).toInt() < SinceVersion) {
        q.finish();
        q.exec(QStringLiteral("PRAGMA user_version = %1").arg(SinceVersion));
    }
    return DataStatus::success();
}

} // namespace tess::DatabaseIdentityTable
