#pragma once

#include "core/schema/DatabaseTarget.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <optional>

// What the commands that work on a named Tessarine database past the
// program's gateway (its own SQL on the users table) share: a connection of
// their own, proved to be a Tessarine database first and
// closed and removed afterwards whatever the work returns, and the user a
// command is about.
namespace TargetDatabase {

// Runs `work` on the database; `fail` reports a database that cannot be
// opened or is not ours (and gives the exit code).
int run(const tess::DatabaseTarget &target, const std::function<int(const QString &message)> &fail,
        const std::function<int(QSqlDatabase &db)> &work);

struct User {
    int key = 0;
    QString name; // as stored
};
// The user called `name` (in any case when `anyCase`); without one the
// reason is in `error`.
std::optional<User> findUser(QSqlDatabase &db, const tess::DatabaseTarget &target, const QString &name, bool anyCase,
                             QString *error);

} // namespace TargetDatabase
