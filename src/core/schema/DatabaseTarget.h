#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace tess {

// A database named on a command line (tessarine-admin, tools):
//   --sqlite FILE            a SQLite file
//   --pg CONNINFO            a PostgreSQL server: a libpq connection string
//                            ("host=db port=5432 dbname=tess user=tess") or
//                            URI ("postgresql://tess@db:5432/tess")
//   --pg                     PostgreSQL with libpq's defaults: the PG*
//                            environment variables (PGHOST, PGPORT,
//                            PGDATABASE, PGUSER, PGPASSWORD), ~/.pgpass
// Passwords are best given through PGPASSWORD or ~/.pgpass, not on the
// command line where other users of the machine can see them.
class DatabaseTarget
{
public:
    enum class Kind { None, SQLite, PostgreSQL };

    Kind kind = Kind::None;
    QString sqliteFile;
    QString pgConnInfo; // empty: the PG* environment

    // Takes the options above out of `args` (the rest stays). After --pg, the
    // next argument is its CONNINFO when it holds "=" or starts with
    // "postgres://" or "postgresql://" (so "--pg USER" keeps USER). Returns
    // false with `error` on a malformed or repeated option.
    static bool takeFromArguments(QStringList &args, DatabaseTarget *target, QString *error);

    // The program's local database: key "Database" of section "VavezavEain"
    // of Tessarine.ini in the program folder, default tessarine.mdb there.
    static DatabaseTarget programDefault();

    // Human-readable name: the file, or "PostgreSQL database NAME on HOST".
    QString describe() const;

    // Opens a new connection named `connectionName` (remove it with
    // QSqlDatabase::removeDatabase after use). A SQLite file must exist
    // unless `createFile` is set. False with `error` on failure.
    bool open(const QString &connectionName, QSqlDatabase *db, QString *error, bool createFile = false) const;

    // libpq connection-string parsing, for tests: key/value pairs of a
    // CONNINFO (a URI converted to pairs). False on a syntax error.
    static bool parseConnInfo(const QString &conninfo, QList<QPair<QString, QString>> *pairs, QString *error);
};

} // namespace tess
