// tessarine-admin init-db: creates a new Tessarine database with the schema,
// the lookup rows and the administrator "admin" (no
// password yet). Never overwrites: refuses a non-empty SQLite file and a
// PostgreSQL database that already holds tables or views of Tessarine.

#include "AdminCommand.h"
#include "PgHints.h"

#include "core/schema/DatabaseTarget.h"
#include "core/schema/Schema.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QTextStream>
#include <QUuid>

using tess::DatabaseTarget;
using tess::Schema;

namespace {

// Returns 0 on success, 2 on a usage error (a bad or leftover argument, or no database named) and
// 1 when the target cannot be used or created. takeFromArguments removes what it recognizes from
// the copy, so any argument still left counts as unexpected.
int initDb(const QStringList &arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = arguments;
    DatabaseTarget target;
    QString error;
    if (!DatabaseTarget::takeFromArguments(args, &target, &error)) {
        err << "tessarine-admin init-db: " << error << '\n';
        return 2;
    }
    // Help is checked only after the database options are taken out, so a malformed database
    // option still fails first, with status 2.
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        out << "usage: tessarine-admin init-db (--sqlite FILE | --pg [CONNINFO])\n"
               "  Creates a new Tessarine database: every table and view, the lookup rows and\n"
               "  the administrator \"admin\" without a password (set one with set-password,\n"
               "  or at the first login). --pg without CONNINFO uses the PG* environment.\n";
        return 0;
    }
    if (!args.isEmpty()) {
        err << "tessarine-admin init-db: unexpected argument \"" << args.first() << "\"\n";
        return 2;
    }
    if (target.kind == DatabaseTarget::Kind::None) {
        err << "tessarine-admin init-db: name the new database with --sqlite FILE or --pg [CONNINFO]\n";
        return 2;
    }

    if (target.kind == DatabaseTarget::Kind::SQLite) {
        const QFileInfo info(target.sqliteFile);
        // A directory or other non-regular path is refused, and so is a regular file holding at
        // least one byte; a zero-byte regular file is accepted and filled.
        if (info.exists() && (!info.isFile() || info.size() > 0)) {
            err << "tessarine-admin init-db: " << target.sqliteFile
                << " exists already; init-db never overwrites a database (remove it or choose another name)\n";
            return 1;
        }
        // This check gives a missing folder its own message instead of whatever createSqliteFile
        // would report.
        if (!info.absoluteDir().exists()) {
            err << "tessarine-admin init-db: the folder " << info.absolutePath() << " does not exist\n";
            return 1;
        }
        const tess::DataStatus status = Schema::createSqliteFile(target.sqliteFile);
        if (!status) {
            err << "tessarine-admin init-db: cannot create " << target.sqliteFile << ": " << status.description
                << '\n';
            return 1;
        }
    } else {
        // The connection name is unique to this run, so the connection that target.open registers
        // cannot clash with another named connection in the process.
        const QString name = QStringLiteral("tess-admin-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        int rc = 0;
        {
            QSqlDatabase db;
            if (!target.open(name, &db, &error)) {
                err << "tessarine-admin init-db: " << withPgHint(error) << '\n';
                rc = 1;
            } else {
                // A non-empty error means the catalog could not be read; otherwise a non-empty
                // list means Tessarine objects already exist.
                const QStringList existing = Schema::existingSchemaObjects(db, &error);
                if (!error.isEmpty()) {
                    err << "tessarine-admin init-db: cannot read " << target.describe() << ": " << error << '\n';
                    rc = 1;
                } else if (!existing.isEmpty()) {
                    // At most eight names are listed, followed by ", ..." when there are more; for
                    // example, 10 objects print 8 names and then ", ...".
                    err << "tessarine-admin init-db: " << target.describe()
                        << " already holds tables or views of Tessarine (" << existing.mid(0, 8).join(", ")
                        << (existing.size() > 8 ? ", ..." : "")
                        << "); init-db never overwrites a database (use an empty database)\n";
                    rc = 1;
                } else {
                    const tess::DataStatus status = Schema::create(db, Schema::Engine::PostgreSQL);
                    if (!status) {
                        err << "tessarine-admin init-db: cannot create the schema in " << target.describe() << ": "
                            << withPgHint(status.description) << '\n';
                        rc = 1;
                    }
                }
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(name);
        if (rc != 0)
            return rc;
    }
    // For SQLite the set-password hint repeats the file name so it can be pasted, while PostgreSQL
    // connection info is not echoed and appears as "--pg ...".
    out << "Created a Tessarine database: " << target.describe() << " (schema " << Schema::Version
        << ") with the administrator \"admin\", who has no password yet: set one with\n"
        << "  tessarine-admin set-password admin "
        << (target.kind == DatabaseTarget::Kind::SQLite ? QStringLiteral("--sqlite ") + target.sqliteFile
                                                         : QStringLiteral("--pg ..."))
        << "\nor at the first login.\n";
    return 0;
}

const AdminCommand command(QStringLiteral("init-db"),
                           QStringLiteral("init-db (--sqlite FILE | --pg [CONNINFO])   create a new database"),
                           initDb);

} // namespace
