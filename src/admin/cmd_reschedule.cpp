// tessarine-admin reschedule: moves every task onto its links (after an
// import or a direct edit of the database), in dependency order, in one
// transaction; prints how many tasks moved. A database whose links form a
// cycle is refused: two tasks of the cycle are named, nothing is changed and
// the exit status is 1.

#include "AdminCommand.h"

#include "core/data/DataGateway.h"
#include "core/editors/schedule/ScheduleStore.h"
#include "core/schema/DatabaseTarget.h"
#include "core/schema/Schema.h"

#include <QElapsedTimer>
#include <QTextStream>

using tess::DatabaseTarget;

namespace {

// Writes the prefixed message to stderr and returns rc, so callers can write "return fail(...)".
// Runtime failures use the default of 1, and usage errors pass 2.
int fail(QTextStream &err, const QString &message, int rc = 1)
{
    err << "tessarine-admin reschedule: " << message << '\n';
    return rc;
}

// The environment fills only empty values, so a key given in CONNINFO wins; for example,
// "host=db1" ignores PGHOST.
QString envOr(const QString &value, const char *variable)
{
    return value.isEmpty() ? qEnvironmentVariable(variable) : value;
}

// The gateway's connection for a command-line database.
bool connectionFor(const DatabaseTarget &target, tess::ConnectionSettings *s, QString *error)
{
    // For a SQLite target only the kind and the file path are filled in.
    if (target.kind == DatabaseTarget::Kind::SQLite) {
        s->kind = QStringLiteral("1");
        s->database = target.sqliteFile;
        return true;
    }
    QList<QPair<QString, QString>> pairs;
    // An empty CONNINFO skips parsing and leaves pairs empty, so every value below comes from the
    // PG* environment. Keys other than the five below are ignored.
    if (!target.pgConnInfo.isEmpty() && !DatabaseTarget::parseConnInfo(target.pgConnInfo, &pairs, error))
        return false;
    QString host, port, dbname, user, password;
    for (const auto &[key, value] : pairs) {
        if (key == u"host")
            host = value;
        else if (key == u"port")
            port = value;
        else if (key == u"dbname")
            dbname = value;
        else if (key == u"user")
            user = value;
        else if (key == u"password")
            password = value;
    }
    host = envOr(host, "PGHOST");
    port = envOr(port, "PGPORT");
    s->kind = QStringLiteral("2");
    // The server is written as host[:port]. With no host and PGPORT=5433 this gives
    // "localhost:5433"; with neither set it gives "localhost".
    s->server = host.isEmpty() ? QStringLiteral("localhost") : host;
    if (!port.isEmpty())
        s->server += QLatin1Char(':') + port;
    s->database = envOr(dbname, "PGDATABASE");
    s->user = envOr(user, "PGUSER");
    s->password = envOr(password, "PGPASSWORD");
    // Only the database name is required; user and password may stay empty.
    if (s->database.isEmpty()) {
        *error = QStringLiteral("name the PostgreSQL database (dbname=... or PGDATABASE)");
        return false;
    }
    return true;
}

int reschedule(const QStringList &arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = arguments;
    DatabaseTarget target;
    QString error;
    if (!DatabaseTarget::takeFromArguments(args, &target, &error))
        return fail(err, error, 2);
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        out << "usage: tessarine-admin reschedule (--sqlite FILE | --pg [CONNINFO])\n"
               "  Moves every task onto the dates its links give it, in dependency order, in\n"
               "  one transaction, and prints how many tasks moved. A database whose links\n"
               "  form a cycle is refused (two of its tasks are named; nothing changes).\n";
        return 0;
    }
    if (!args.isEmpty())
        return fail(err, QStringLiteral("unknown argument \"%1\"").arg(args.first()), 2);
    if (target.kind == DatabaseTarget::Kind::None)
        return fail(err, QStringLiteral("name the database: --sqlite FILE or --pg CONNINFO"), 2);

    tess::ConnectionSettings settings;
    if (!connectionFor(target, &settings, &error))
        return fail(err, error, 2);
    // The schema's column-type and canonical-name functions are installed as the gateway's
    // defaults before the gateway is created.
    tess::DataGateway::setDefaultSchemaHooks(tess::Schema::columnType, tess::Schema::canonicalColumnName);
    tess::DataGateway gateway;
    gateway.setConnection(settings);
    tess::DataStatus opened;
    // A handle that is not open means the connection failed, and the reason is in `opened`.
    if (!gateway.database(&opened).isOpen())
        return fail(err, QStringLiteral("cannot open %1: %2").arg(target.describe(), opened.text()));

    QElapsedTimer timer;
    timer.start();
    const tess::ScheduleStore::Outcome outcome = tess::ScheduleStore::propagate(gateway, {});
    if (!outcome.status)
        return fail(err, outcome.status.text());
    // The count picks "task" or "tasks", and the elapsed time covers only the propagation, not
    // opening the database.
    out << outcome.moved << (outcome.moved == 1 ? " task" : " tasks") << " moved in " << target.describe() << " ("
        << timer.elapsed() << " ms).\n";
    return 0;
}

const AdminCommand command(QStringLiteral("reschedule"),
                           QStringLiteral("reschedule (--sqlite FILE | --pg [CONNINFO])  move tasks onto their links"),
                           reschedule);

} // namespace
