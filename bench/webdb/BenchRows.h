#pragma once

// The rows both web database benchmarks run on: the administrator's
// password "bench" and `tasks` tasks of one month each.
#include "core/app/passwords/PasswordHash.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

namespace tess::bench {

inline constexpr int BenchTasks = 10000;

// On an open database that has the schema; the tasks go in one transaction.
inline void fillBenchRows(QSqlDatabase &db, int tasks = BenchTasks)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("update users set UPassword = ?"));
    q.addBindValue(PasswordHash::hash(QStringLiteral("bench")));
    q.exec();
    db.transaction();
    q.prepare(QStringLiteral("insert into Task (TskName, StartDate, DeliveryDate, PercentComplete, Project) "
                             "values (?, '2026-01-05 09:00:00', '2026-02-05 17:00:00', 0, 0)"));
    for (int i = 0; i < tasks; ++i) {
        q.addBindValue(QStringLiteral("Task %1").arg(i));
        q.exec();
    }
    db.commit();
}

} // namespace tess::bench
