/*
 * Opens the database an admin command names and parses its options: AdminDatabase::open turns
 * --sqlite or --pg arguments into connection settings and a connected DataGateway, and the take
 * helpers remove an option, its number or a flag from the argument list, so that whatever is left
 * can be checked as unknown.
 */
#include "cmd_import_database.h"

#include "core/schema/DatabaseTarget.h"
#include "core/schema/Schema.h"

#include <QFileInfo>
#include <QSqlDatabase>

bool AdminDatabase::open(QStringList &args, QString *error)
{
    tess::DatabaseTarget target;
    if (!tess::DatabaseTarget::takeFromArguments(args, &target, error))
        return false;
    tess::ConnectionSettings s;
    if (target.kind == tess::DatabaseTarget::Kind::SQLite) {
        // An SQLite file must already exist; it is not created.
        if (!QFileInfo(target.sqliteFile).isFile()) {
            *error = target.sqliteFile + QStringLiteral(": no such database file");
            return false;
        }
        s.kind = QStringLiteral("1");
        s.database = target.sqliteFile;
    } else if (target.kind == tess::DatabaseTarget::Kind::PostgreSQL) {
        QList<QPair<QString, QString>> pairs;
        // An empty CONNINFO skips parsing, so every setting falls back to its environment
        // variable.
        if (!target.pgConnInfo.isEmpty() && !tess::DatabaseTarget::parseConnInfo(target.pgConnInfo, &pairs, error))
            return false;
        // A key from CONNINFO wins over the environment; e.g. dbname=crm with PGDATABASE also set
        // uses crm.
        const auto value = [&](const char *key, const char *env) {
            for (const auto &p : pairs) {
                if (p.first == QLatin1String(key))
                    return p.second;
            }
            return QString::fromLocal8Bit(qgetenv(env));
        };
        s.kind = QStringLiteral("2");
        const QString host = value("host", "PGHOST");
        const QString port = value("port", "PGPORT");
        // No host gives localhost, and a port is appended after a colon; e.g. host db and port
        // 5433 give db:5433.
        s.server = (host.isEmpty() ? QStringLiteral("localhost") : host) + (port.isEmpty() ? QString() : QLatin1Char(':') + port);
        s.database = value("dbname", "PGDATABASE");
        s.user = value("user", "PGUSER");
        s.password = value("password", "PGPASSWORD");
    } else {
        *error = QStringLiteral("name the database with --sqlite FILE or --pg [CONNINFO]");
        return false;
    }
    tess::DataGateway::setDefaultSchemaHooks(tess::Schema::columnType, tess::Schema::canonicalColumnName);
    gateway = std::make_unique<tess::DataGateway>();
    gateway->setConnection(s);
    tess::DataStatus st;
    // The connection is tried here, so a bad one is reported before the command starts; st carries
    // the driver's reason.
    if (!gateway->database(&st).isOpen()) {
        *error = QStringLiteral("cannot open ") + target.describe() + QStringLiteral(": ") + st.text();
        return false;
    }
    describe = target.describe();
    return true;
}

bool takeOption(QStringList &args, const QString &name, QString *value, QString *error)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args.at(i) == name) {
            if (i + 1 >= args.size()) {
                *error = name + QStringLiteral(" needs a value");
                return false;
            }
            *value = args.at(i + 1);
            args.remove(i, 2);
            return true;
        }
        // Both "--name VALUE" and "--name=VALUE" are taken; only the first occurrence is removed,
        // and an absent option returns true with value untouched.
        if (args.at(i).startsWith(name + u'=')) { // "--name=VALUE"
            *value = args.at(i).mid(name.size() + 1);
            args.removeAt(i);
            return true;
        }
    }
    return true;
}

bool takeIntOption(QStringList &args, const QString &name, int *value, QString *error)
{
    QString text;
    if (!takeOption(args, name, &text, error))
        return false;
    // A null text means the option was absent, so value keeps its default.
    if (text.isNull())
        return true;
    bool ok = false;
    *value = text.toInt(&ok);
    if (!ok)
        *error = name + QStringLiteral(" needs a number, not \"") + text + QLatin1Char('"');
    return ok;
}

// Removes every occurrence and reports whether there was one.
bool takeFlag(QStringList &args, const QString &name) { return args.removeAll(name) > 0; }
