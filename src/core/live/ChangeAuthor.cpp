/*
 * Names the writer on a connection by its engine: SQLite goes through SqliteChangeAuthor,
 * PostgreSQL through two session settings, and any other driver returns a failure without touching
 * the connection.
 */
#include "ChangeAuthor.h"

#include "core/data/SqliteChangeAuthor.h"
#include "core/schema/Schema.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tess::ChangeAuthor {

DataStatus set(QSqlDatabase &db, const QString &user, const QString &origin)
{
    const auto engine = Schema::engineOf(db);
    if (engine == Schema::Engine::SQLite) {
        QString error;
        if (!SqliteChangeAuthor::set(db, user, origin, &error))
            return DataStatus::failure(-1, error);
        return DataStatus::success();
    }
    if (engine != Schema::Engine::PostgreSQL)
        return DataStatus::failure(-1, QStringLiteral("unsupported database driver \"%1\"").arg(db.driverName()));
    QSqlQuery q(db);
    // With `false` as the third argument, set_config keeps each value for the whole session rather
    // than only the current transaction. Binding the values keeps quotes in a user name out of the
    // SQL text.
    q.prepare(QStringLiteral("SELECT set_config('tessarine.user', ?, false), set_config('tessarine.origin', ?, false)"));
    q.addBindValue(user);
    q.addBindValue(origin);
    if (!q.exec())
        return DataStatus::failure(-1, QStringLiteral("The change log's author cannot be set: %1").arg(q.lastError().text()));
    return DataStatus::success();
}

} // namespace tess::ChangeAuthor
