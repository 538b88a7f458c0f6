/*
 * Helpers for admin commands that work directly on a Tessarine database: run opens a private
 * connection, checks that it holds a Tessarine schema, hands it to the work callback, then closes
 * and removes the connection on every path, and findUser looks up a user's key and stored name.
 */
#include "TargetDatabase.h"

#include "PgHints.h"

#include "core/schema/Schema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace TargetDatabase {

int run(const tess::DatabaseTarget &target, const std::function<int(const QString &message)> &fail,
        const std::function<int(QSqlDatabase &db)> &work)
{
    // A fresh UUID name keeps this connection apart from any other registered connection,
    // including one left by an earlier call.
    const QString name = QStringLiteral("tess-admin-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    int rc = 0;
    {
        // The inner block ends the QSqlDatabase handle's life before removeDatabase, which Qt
        // expects so that no handle still uses the connection being removed.
        QSqlDatabase db;
        QString error, reason;
        if (!target.open(name, &db, &error))
            rc = fail(withPgHint(error));
        else if (!tess::Schema::isTessarineDatabase(db, &reason))
            rc = fail(QStringLiteral("%1 is not a Tessarine database: %2").arg(target.describe(), reason));
        else
            rc = work(db);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return rc;
}

std::optional<User> findUser(QSqlDatabase &db, const tess::DatabaseTarget &target, const QString &name, bool anyCase,
                             QString *error)
{
    QSqlQuery find(db);
    find.prepare(anyCase ? QStringLiteral("SELECT PKey, UserName FROM users WHERE upper(UserName) = upper(?)")
                         : QStringLiteral("SELECT PKey, UserName FROM users WHERE UserName = ?"));
    find.addBindValue(name);
    if (!find.exec()) {
        *error = QStringLiteral("cannot read the users: ") + find.lastError().text();
        return std::nullopt;
    }
    if (!find.next()) {
        *error = QStringLiteral("there is no user \"%1\" in %2").arg(name, target.describe());
        return std::nullopt;
    }
    return User{find.value(0).toInt(), find.value(1).toString()};
}

} // namespace TargetDatabase
