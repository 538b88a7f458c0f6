/*
 * Turns command-line options into a SQLite file or a PostgreSQL server and opens a Qt SQL
 * connection to it. takeFromArguments() fills a DatabaseTarget from --sqlite and --pg options and
 * checks any connection string with parseConnInfo(). open() parses that string again and maps its
 * pairs onto the QPSQL driver, and describe() uses the same pairs for messages. parseConnInfo()
 * accepts both the URI form and libpq's key=value form and reduces each to an ordered list of
 * pairs.
 */
#include "DatabaseTarget.h"

#include "core/app/settings/DefaultDatabase.h"
#include "core/app/settings/ProgramFolder.h"
#include "core/app/settings/Settings.h"
#include "core/data/LibpqValue.h"

#include <QFileInfo>
#include <QSqlError>
#include <QUrl>
#include <QUrlQuery>

namespace tess {

namespace {

bool isConnInfo(const QString &arg)
{
    return arg.contains(QLatin1Char('=')) || arg.startsWith(QLatin1String("postgres://"))
        || arg.startsWith(QLatin1String("postgresql://"));
}

} // namespace

// Works on a local target and a list of leftover arguments, and writes `args` and `target` only
// once every option has passed, so a failure leaves both untouched.
bool DatabaseTarget::takeFromArguments(QStringList &args, DatabaseTarget *target, QString *error)
{
    DatabaseTarget t;
    QStringList rest;
    // Any second database option fails, even one of the same kind: "--sqlite a --sqlite b" is
    // rejected.
    auto setKind = [&](Kind k) {
        if (t.kind != Kind::None) {
            *error = QStringLiteral("name the database only once (--sqlite FILE or --pg [CONNINFO])");
            return false;
        }
        t.kind = k;
        return true;
    };
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--sqlite")) {
            if (!setKind(Kind::SQLite))
                return false;
            // --sqlite as the last argument, or followed by an empty argument, is an error.
            if (i + 1 >= args.size() || args[i + 1].isEmpty()) {
                *error = QStringLiteral("--sqlite needs a FILE");
                return false;
            }
            t.sqliteFile = args[++i];
        } else if (a.startsWith(QLatin1String("--sqlite="))) {
            if (!setKind(Kind::SQLite))
                return false;
            // 9 is the length of "--sqlite="; "--sqlite=" alone leaves an empty name and fails
            // below.
            t.sqliteFile = a.mid(9);
            if (t.sqliteFile.isEmpty()) {
                *error = QStringLiteral("--sqlite needs a FILE");
                return false;
            }
        } else if (a == QLatin1String("--pg")) {
            if (!setKind(Kind::PostgreSQL))
                return false;
            if (i + 1 < args.size() && isConnInfo(args[i + 1]))
                t.pgConnInfo = args[++i];
        } else if (a.startsWith(QLatin1String("--pg="))) {
            if (!setKind(Kind::PostgreSQL))
                return false;
            // 5 is the length of "--pg="; "--pg=" alone leaves pgConnInfo empty, which means the
            // PG* environment.
            t.pgConnInfo = a.mid(5);
        } else {
            rest << a;
        }
    }
    // The string is parsed here only so that a syntax error is reported now; open() parses it
    // again and uses the pairs.
    if (t.kind == Kind::PostgreSQL && !t.pgConnInfo.isEmpty()) {
        QList<QPair<QString, QString>> pairs;
        if (!parseConnInfo(t.pgConnInfo, &pairs, error))
            return false;
    }
    args = rest;
    *target = t;
    return true;
}

DatabaseTarget DatabaseTarget::programDefault()
{
    DatabaseTarget t;
    t.kind = Kind::SQLite;
    // The path comes from the setting through databasePathFromSetting(); this target is always
    // SQLite.
    const QString path = databasePathFromSetting(readSetting(QStringLiteral("VavezavEain"), QStringLiteral("Database")));
    t.sqliteFile = path;
    return t;
}

bool DatabaseTarget::parseConnInfo(const QString &conninfo, QList<QPair<QString, QString>> *pairs, QString *error)
{
    pairs->clear();
    const QString s = conninfo.trimmed();
    if (s.startsWith(QLatin1String("postgres://")) || s.startsWith(QLatin1String("postgresql://"))) {
        const QUrl url(s, QUrl::StrictMode);
        if (!url.isValid()) {
            *error = QStringLiteral("malformed PostgreSQL URI: ") + url.errorString();
            return false;
        }
        if (!url.host().isEmpty())
            pairs->append({QStringLiteral("host"), url.host()});
        // QUrl reports a missing port as -1, so only an explicit port adds a pair.
        if (url.port() > 0)
            pairs->append({QStringLiteral("port"), QString::number(url.port())});
        const QString db = url.path().mid(1);
        if (!db.isEmpty())
            pairs->append({QStringLiteral("dbname"), db});
        if (!url.userName().isEmpty())
            pairs->append({QStringLiteral("user"), url.userName()});
        if (!url.password().isEmpty())
            pairs->append({QStringLiteral("password"), url.password()});
        const QUrlQuery query(url);
        for (const auto &item : query.queryItems(QUrl::FullyDecoded))
            pairs->append({item.first, item.second});
        return true;
    }
    // key = value pairs; values bare or in single quotes with \' and \\.
    int i = 0;
    const int n = s.size();
    auto skipSpace = [&] {
        while (i < n && s[i].isSpace())
            ++i;
    };
    // Each pass reads one key=value pair. Spaces may surround "=", so "host = db" equals
    // "host=db". A key not followed by "=", as in "host db", fails.
    while (true) {
        skipSpace();
        if (i >= n)
            break;
        const int keyStart = i;
        while (i < n && s[i] != QLatin1Char('=') && !s[i].isSpace())
            ++i;
        const QString key = s.mid(keyStart, i - keyStart);
        skipSpace();
        if (key.isEmpty() || i >= n || s[i] != QLatin1Char('=')) {
            *error = QStringLiteral("malformed connection string near \"%1\" (expected key=value)").arg(key);
            return false;
        }
        ++i;
        skipSpace();
        QString value;
        // Quoted value: a backslash takes the next character literally, so 'it\'s' yields it's,
        // and '' yields an empty value. Reaching the end before the closing quote is an error.
        if (i < n && s[i] == QLatin1Char('\'')) {
            ++i;
            bool closed = false;
            while (i < n) {
                if (s[i] == QLatin1Char('\\') && i + 1 < n) {
                    value += s[i + 1];
                    i += 2;
                } else if (s[i] == QLatin1Char('\'')) {
                    ++i;
                    closed = true;
                    break;
                } else {
                    value += s[i++];
                }
            }
            if (!closed) {
                *error = QStringLiteral("unterminated quoted value of \"%1\" in the connection string").arg(key);
                return false;
            }
        } else {
            while (i < n && !s[i].isSpace()) {
                if (s[i] == QLatin1Char('\\') && i + 1 < n)
                    ++i;
                value += s[i++];
            }
        }
        // Repeated keys are all kept in order. In open(), the last one wins for host, dbname,
        // user, password and port.
        pairs->append({key, value});
    }
    return true;
}

// A connection string that does not parse is not reported here: host and database then fall back
// to PGHOST and PGDATABASE, or to placeholder words.
QString DatabaseTarget::describe() const
{
    switch (kind) {
    case Kind::None:
        return QStringLiteral("(no database)");
    case Kind::SQLite:
        return sqliteFile;
    case Kind::PostgreSQL: {
        QList<QPair<QString, QString>> pairs;
        QString err;
        QString host, db;
        if (parseConnInfo(pgConnInfo, &pairs, &err)) {
            for (const auto &p : pairs) {
                if (p.first == QLatin1String("host"))
                    host = p.second;
                else if (p.first == QLatin1String("dbname"))
                    db = p.second;
            }
        }
        if (host.isEmpty())
            host = qEnvironmentVariable("PGHOST", QStringLiteral("the default server"));
        if (db.isEmpty())
            db = qEnvironmentVariable("PGDATABASE", QStringLiteral("(default)"));
        return QStringLiteral("PostgreSQL database %1 on %2").arg(db, host);
    }
    }
    return QString();
}

bool DatabaseTarget::open(const QString &connectionName, QSqlDatabase *db, QString *error, bool createFile) const
{
    if (kind == Kind::SQLite) {
        // Refuses a missing file unless createFile is set, and refuses any existing path that is
        // not a regular file, such as a folder.
        const QFileInfo info(sqliteFile);
        if (!createFile && !info.exists()) {
            *error = QStringLiteral("%1 does not exist").arg(sqliteFile);
            return false;
        }
        if (info.exists() && !info.isFile()) {
            *error = QStringLiteral("%1 is not a file").arg(sqliteFile);
            return false;
        }
        *db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db->setDatabaseName(sqliteFile);
        if (!db->open()) {
            *error = QStringLiteral("cannot open %1: %2").arg(sqliteFile, db->lastError().text());
            return false;
        }
        return true;
    }
    if (kind == Kind::PostgreSQL) {
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
            *error = QStringLiteral("the Qt PostgreSQL driver (QPSQL) is not installed");
            return false;
        }
        QList<QPair<QString, QString>> pairs;
        if (!parseConnInfo(pgConnInfo, &pairs, error))
            return false;
        *db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
        QStringList options;
        // Host, dbname, user, password and port go to the driver's own setters. Every other key,
        // such as sslmode, becomes a space-separated key=value connect option, with its value
        // passed through libpqValue().
        for (const auto &p : pairs) {
            if (p.first == QLatin1String("host"))
                db->setHostName(p.second);
            else if (p.first == QLatin1String("dbname"))
                db->setDatabaseName(p.second);
            else if (p.first == QLatin1String("user"))
                db->setUserName(p.second);
            else if (p.first == QLatin1String("password"))
                db->setPassword(p.second);
            else if (p.first == QLatin1String("port")) {
                bool ok = false;
                // A port such as "54x2" fails here, before any connection attempt.
                const int port = p.second.toInt(&ok);
                if (!ok) {
                    *error = QStringLiteral("port \"%1\" is not a number").arg(p.second);
                    return false;
                }
                db->setPort(port);
            } else {
                options << p.first + QLatin1Char('=') + libpqValue(p.second);
            }
        }
        if (!options.isEmpty())
            db->setConnectOptions(options.join(QLatin1Char(' ')));
        if (!db->open()) {
            *error = QStringLiteral("cannot connect to %1: %2").arg(describe(), db->lastError().text().trimmed());
            return false;
        }
        return true;
    }
    *error = QStringLiteral("no database named");
    return false;
}

} // namespace tess
