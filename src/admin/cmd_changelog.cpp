// tessarine-admin change-log: adds the change log (the table the other
// workstations learn of each other's writes from, with its triggers) to a
// database made before it. The programs add it themselves when a user
// logs in; this is for a database administrator who does it beforehand or
// where the users may not change the schema.

#include "AdminCommand.h"
#include "TargetDatabase.h"

#include "core/live/ChangeLogTable.h"
#include "core/schema/ChangeLogSchema.h"
#include "core/schema/DatabaseTarget.h"

#include <QSqlDatabase>
#include <QTextStream>

using tess::DatabaseTarget;

namespace {

int fail(QTextStream &err, const QString &message, int rc = 1)
{
    err << "tessarine-admin change-log: " << message << '\n';
    return rc;
}

int changeLog(const QStringList &arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = arguments;
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        out << "usage: tessarine-admin change-log (--sqlite FILE | --pg CONNINFO)\n"
               "  Adds the change log and its triggers to a database made by an older version,\n"
               "  so that workstations see each other's changes at once. Does nothing when the\n"
               "  database has it.\n";
        return 0;
    }
    DatabaseTarget target;
    QString error;
    if (!DatabaseTarget::takeFromArguments(args, &target, &error))
        return fail(err, error, 2);
    if (!args.isEmpty())
        return fail(err, QStringLiteral("unknown argument \"%1\"").arg(args.first()), 2);
    if (target.kind == DatabaseTarget::Kind::None)
        return fail(err, QStringLiteral("name the database with --sqlite FILE or --pg CONNINFO"), 2);

    const auto report = [&](const QString &message) { return fail(err, message); };
    return TargetDatabase::run(target, report, [&](QSqlDatabase &db) -> int {
        const bool had = tess::ChangeLogSchema::exists(db);
        if (const tess::DataStatus made = tess::ChangeLogTable::ensure(db); !made)
            return fail(err, made.description);
        out << (had ? "The change log is there already.\n" : "The change log was added.\n");
        return 0;
    });
}

const AdminCommand command(QStringLiteral("change-log"),
                           QStringLiteral("change-log (--sqlite FILE | --pg CONNINFO)   "
                                          "add the change log to a database made by an older version"),
                           changeLog);

} // namespace
