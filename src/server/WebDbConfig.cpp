/*
 * Reads the web database server's settings. withConfigFile() merges a key=value file beneath the
 * command line, and parse() walks the merged list, checks each option's value and range, and
 * stores it in the members. located() prefixes an error with the file line its option came from.
 * fromConnInfo() turns a PostgreSQL connection text plus the PG* environment into
 * ConnectionSettings. parse() runs withConfigFile() first because it fills origins, which every
 * located error reads.
 */
#include "WebDbConfig.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <thread>

namespace tess {

// Twice the reported core count, never under 4: hardware_concurrency() may report 0, which gives
// 4, and eight cores give 16.
int WebDbConfig::defaultWorkers()
{
    // Enough to keep every core busy while some wait on the disk or on
    // PostgreSQL; more would only add connections.
    return std::max(4, 2 * int(std::thread::hardware_concurrency()));
}

namespace {

// Every option takes a value, so each is one key of a configuration file
// (an option added to parse() is added here too).
const QStringList &optionNames()
{
    // The keys a configuration file may use, without the leading dashes. config is absent, so a
    // file cannot name another file.
    static const QStringList names = {
        QStringLiteral("sqlite"),      QStringLiteral("pg"),
        QStringLiteral("pg-read"),     QStringLiteral("listen"),
        QStringLiteral("base-path"),   QStringLiteral("tls-cert"),
        QStringLiteral("tls-key"),     QStringLiteral("log"),
        QStringLiteral("statement-timeout"), QStringLiteral("max-answer-mb"),
        QStringLiteral("max-request-mb"),    QStringLiteral("workers"),
        QStringLiteral("workers-per-user"),  QStringLiteral("connections"),
        QStringLiteral("connections-per-address"), QStringLiteral("keep-alive"),
        QStringLiteral("request-seconds"),   QStringLiteral("session-minutes")};
    return names;
}

// The options that name one setting: the database is --sqlite or --pg.
QString settingOf(const QString &option)
{
    // Maps pg onto sqlite, so giving either on the command line keeps both the file's sqlite= and
    // pg= lines out. Every other option, pg-read included, is its own setting.
    return option == QLatin1String("pg") ? QStringLiteral("sqlite") : option;
}

} // namespace

QString WebDbConfig::withConfigFile(const QStringList &arguments, QStringList *expanded, QHash<QString, QString> *origins)
{
    QStringList commandLine;
    QString file;
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments[i] != QLatin1String("--config")) {
            commandLine << arguments[i];
            continue;
        }
        if (i + 1 >= arguments.size())
            return QStringLiteral("--config needs a file.");
        // A later --config replaces an earlier one, so only the last file is read.
        file = arguments[++i];
    }
    *expanded = commandLine;
    if (file.isEmpty())
        return {};
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("The configuration file \"%1\" cannot be read: %2.").arg(file, f.errorString());
    // The settings the command line gives, found by its --name words; the file's lines for these
    // are skipped, so the command line wins.
    QStringList given;
    for (const QString &a : commandLine) {
        if (a.startsWith(QLatin1String("--")))
            given << settingOf(a.mid(2));
    }
    QStringList fromFile;
    int lineNumber = 0;
    while (!f.atEnd()) {
        ++lineNumber;
        // Lines are counted before any is skipped, so the numbers in errors and in origins match
        // the file's own lines.
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const int eq = line.indexOf(u'=');
        // Everything before the first = is the key, so a value may itself hold =. For example, "pg
        // = host=db dbname=office" gives key pg and value "host=db dbname=office".
        const QString key = line.left(eq).trimmed();
        if (eq < 0)
            return QStringLiteral("%1, line %2: \"%3\" is not key=value.").arg(file).arg(lineNumber).arg(line);
        // Keys are compared exactly, so case matters: Sqlite= is reported as unknown.
        if (!optionNames().contains(key))
            return QStringLiteral("%1, line %2: unknown key \"%3\".").arg(file).arg(lineNumber).arg(key);
        if (!given.contains(settingOf(key))) {
            // Each kept line becomes an --key value pair, as if typed on the command line; origins
            // records its file and line for later errors.
            fromFile << QStringLiteral("--") + key << line.mid(eq + 1).trimmed();
            if (origins)
                origins->insert(key, QStringLiteral("%1, line %2").arg(file).arg(lineNumber));
        }
    }
    *expanded = fromFile + commandLine;
    return {};
}

QString WebDbConfig::usage()
{
    // parse() itself treats --help and --version as unknown options.
    return QStringLiteral(
        "usage: tessarine-webdb [--config FILE] (--sqlite FILE | --pg CONNINFO --pg-read CONNINFO) [--listen ADDR:PORT]\n"
        "                       [--base-path /path/] [--tls-cert FILE --tls-key FILE] [--log FILE]\n"
        "                       [--statement-timeout MS] [--max-answer-mb N] [--max-request-mb N]\n"
        "                       [--workers N] [--workers-per-user N] [--connections N] [--connections-per-address N]\n"
        "                       [--keep-alive SECONDS] [--request-seconds N] [--session-minutes N]\n"
        "  --connections: open connections at most; --connections-per-address: of those, how many\n"
        "  one address may hold before it logs on (its oldest is closed for a new one).\n"
        "  --pg: the owner role (logon, putdata); --pg-read: the role getdata runs as, which may\n"
        "  only SELECT the program's tables and views (not users: see the README).\n"
        "  CONNINFO: \"host=H port=P dbname=D user=U\"; the password comes from PGPASSWORD or\n"
        "  ~/.pgpass (never the command line, which every local user can read).\n"
        "  --config FILE: options as key=value lines (sqlite=/var/lib/tessarine/office.db); the\n"
        "  command line wins. Without --log the request lines go to standard error.\n"
        "  tessarine-webdb --help | --version\n");
}

ConnectionSettings WebDbConfig::fromConnInfo(const QString &conninfo, QString *error)
{
    ConnectionSettings s;
    // Kind 2 is the kind parse() treats as PostgreSQL, the one that requires --pg-read.
    s.kind = QStringLiteral("2");
    // The PG* environment variables give the defaults and keys in the text override them;
    // PGPASSWORD is the only source of the password here.
    QString host = qEnvironmentVariable("PGHOST");
    QString port = qEnvironmentVariable("PGPORT");
    s.database = qEnvironmentVariable("PGDATABASE");
    s.user = qEnvironmentVariable("PGUSER");
    s.password = qEnvironmentVariable("PGPASSWORD");
    // key=value pairs; values may be single-quoted with \' and \\ escapes.
    int i = 0;
    const int n = conninfo.size();
    while (i < n) {
        while (i < n && conninfo[i].isSpace())
            ++i;
        if (i >= n)
            break;
        // A key runs from the current position to the next =. Text left without one is an error
        // that quotes up to 20 characters of it.
        const int eq = conninfo.indexOf(u'=', i);
        if (eq < 0) {
            *error = QStringLiteral("Connection text not understood near \"%1\".").arg(conninfo.mid(i, 20));
            return {};
        }
        const QString key = conninfo.mid(i, eq - i).trimmed();
        i = eq + 1;
        QString value;
        // A quoted value ends at the next unescaped quote and may hold spaces, and a backslash
        // makes the next character literal, so dbname='a b\'c' gives "a b'c". An unquoted value
        // ends at the first space.
        if (i < n && conninfo[i] == u'\'') {
            ++i;
            while (i < n && conninfo[i] != u'\'') {
                if (conninfo[i] == u'\\' && i + 1 < n)
                    ++i;
                value += conninfo[i++];
            }
            ++i;
        } else {
            while (i < n && !conninfo[i].isSpace())
                value += conninfo[i++];
        }
        // Other keys are skipped, and when a key repeats, its last value wins.
        if (key == QLatin1String("host"))
            host = value;
        else if (key == QLatin1String("port"))
            port = value;
        else if (key == QLatin1String("dbname"))
            s.database = value;
        else if (key == QLatin1String("user"))
            s.user = value;
        else if (key == QLatin1String("password")) {
            *error = QStringLiteral("No password in the connection text, which others can read (the command "
                                    "line through ps, a configuration file by its readers): put it in PGPASSWORD "
                                    "or ~/.pgpass.");
            return {};
        }
    }
    // Without host in the text or PGHOST, the host is localhost. The port joins as host:port
    // (host=db port=5433 gives db:5433); with no port, the server is the host alone.
    if (host.isEmpty())
        host = QStringLiteral("localhost");
    s.server = port.isEmpty() ? host : host + u':' + port;
    // A missing database name is reported, but the settings are still returned, so callers must go
    // by error.
    if (s.database.isEmpty())
        *error = QStringLiteral("No database name given (dbname=...).");
    return s;
}

QString WebDbConfig::located(const QString &option, const QString &message) const
{
    // origins holds only options taken from the configuration file, so command-line errors keep
    // their plain text while file ones read "path, line N: message".
    const QString where = origins.value(option);
    return where.isEmpty() ? message : where + QStringLiteral(": ") + message;
}

QString WebDbConfig::parse(const QStringList &arguments)
{
    QStringList args;
    // Cleared first so that a second parse() never points an error at an earlier file's lines.
    origins.clear();
    if (const QString error = withConfigFile(arguments, &args, &origins); !error.isEmpty())
        return error;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // Takes the option's value and moves i past it; returns false when the option is the last
        // argument.
        auto next = [&](QString *out) {
            if (i + 1 >= args.size())
                return false;
            *out = args[++i];
            return true;
        };
        QString v;
        if (a == QLatin1String("--sqlite")) {
            if (!next(&v))
                return located(a.mid(2), QStringLiteral("--sqlite needs a file."));
            if (!QFileInfo(v).isFile())
                return located(a.mid(2), QStringLiteral("The database file \"%1\" does not exist.").arg(v));
            // Kind 1 with the absolute path, so the setting names the same file whatever the
            // working directory; the remaining fields stay empty.
            database = {QStringLiteral("1"), QFileInfo(v).absoluteFilePath(), {}, {}, {}};
        } else if (a == QLatin1String("--pg")) {
            if (!next(&v))
                return located(a.mid(2), QStringLiteral("--pg needs a connection text."));
            QString error;
            // --sqlite and --pg both fill database, so whichever comes later in the merged list
            // wins.
            database = fromConnInfo(v, &error);
            if (!error.isEmpty())
                return located(a.mid(2), error);
        } else if (a == QLatin1String("--pg-read")) {
            if (!next(&v))
                return located(a.mid(2), QStringLiteral("--pg-read needs a connection text."));
            QString error;
            // The read role is parsed from its own text but with the same PG* defaults, so a user
            // it leaves unset falls back to PGUSER as for --pg.
            readDatabase = fromConnInfo(v, &error);
            if (!error.isEmpty())
                return located(a.mid(2), error);
        } else if (a == QLatin1String("--max-answer-mb")) {
            if (!next(&v) || v.toInt() <= 0)
                return located(a.mid(2), QStringLiteral("--max-answer-mb needs a number of megabytes."));
            // Multiplied in 64 bits, because 4096 megabytes is 4294967296 bytes, past the int
            // range. Text that is not a number gives toInt() 0 and fails the <= 0 test.
            maxAnswerBytes = qint64(v.toInt()) * 1024 * 1024;
        } else if (a == QLatin1String("--max-request-mb")) {
            if (!next(&v) || v.toInt() <= 0 || v.toInt() > 4096)
                return located(a.mid(2), QStringLiteral("--max-request-mb needs a number of megabytes from 1 to 4096."));
            maxRequestBytes = qint64(v.toInt()) * 1024 * 1024;
        } else if (a == QLatin1String("--connections-per-address")) {
            // Ranges are tested on toInt(), which gives 0 for text that is not a number, so a word
            // such as "many" fails as below the range.
            if (!next(&v) || v.toInt() < 1 || v.toInt() > 65536)
                return located(a.mid(2), QStringLiteral("--connections-per-address needs a number from 1 to 65536."));
            connectionsPerAddress = v.toInt();
        } else if (a == QLatin1String("--request-seconds")) {
            if (!next(&v) || v.toInt() < 1 || v.toInt() > 300)
                return located(a.mid(2), QStringLiteral("--request-seconds needs a number of seconds from 1 to 300."));
            requestSeconds = v.toInt();
        } else if (a == QLatin1String("--workers")) {
            if (!next(&v) || v.toInt() < 1 || v.toInt() > 256)
                return located(a.mid(2), QStringLiteral("--workers needs a number from 1 to 256."));
            workers = v.toInt();
        } else if (a == QLatin1String("--workers-per-user")) {
            if (!next(&v) || v.toInt() < 1 || v.toInt() > 256)
                return located(a.mid(2), QStringLiteral("--workers-per-user needs a number from 1 to 256."));
            workersPerUser = v.toInt();
        } else if (a == QLatin1String("--connections")) {
            if (!next(&v) || v.toInt() < 8 || v.toInt() > 65536)
                return located(a.mid(2), QStringLiteral("--connections needs a number from 8 to 65536."));
            connections = v.toInt();
        } else if (a == QLatin1String("--keep-alive")) {
            if (!next(&v) || v.toInt() < 1 || v.toInt() > 300)
                return located(a.mid(2), QStringLiteral("--keep-alive needs a number of seconds from 1 to 300."));
            keepAliveSeconds = v.toInt();
        } else if (a == QLatin1String("--session-minutes")) {
            if (!next(&v) || v.toInt() <= 0)
                return located(a.mid(2), QStringLiteral("--session-minutes needs a number of minutes."));
            sessionIdleMinutes = v.toInt();
        } else if (a == QLatin1String("--listen")) {
            if (!next(&v))
                return located(a.mid(2), QStringLiteral("--listen needs ADDR:PORT."));
            // The last colon splits, so an IPv6 address keeps its own colons: [::1]:8443 gives
            // port 8443 and, with its brackets removed, host ::1. With no colon the whole text is
            // read as the port, hence the colon < 0 test; port 0 passes.
            const int colon = v.lastIndexOf(u':');
            bool ok = false;
            port = v.mid(colon + 1).toInt(&ok);
            if (colon < 0 || !ok || port < 0 || port > 65535)
                return located(a.mid(2), QStringLiteral("--listen needs ADDR:PORT, not \"%1\".").arg(v));
            host = v.left(colon);
            if (host.startsWith(u'[') && host.endsWith(u']'))
                host = host.mid(1, host.size() - 2);
        } else if (a == QLatin1String("--base-path")) {
            if (!next(&v))
                return located(a.mid(2), QStringLiteral("--base-path needs a path."));
            // Given one leading and one trailing slash: app becomes /app/, and / stays /.
            basePath = v;
            if (!basePath.startsWith(u'/'))
                basePath.prepend(u'/');
            if (!basePath.endsWith(u'/'))
                basePath.append(u'/');
        } else if (a == QLatin1String("--tls-cert")) {
            // These options write straight into the members; whether both are given is checked
            // after the loop.
            if (!next(&tlsCert))
                return located(a.mid(2), QStringLiteral("--tls-cert needs a file."));
        } else if (a == QLatin1String("--tls-key")) {
            if (!next(&tlsKey))
                return located(a.mid(2), QStringLiteral("--tls-key needs a file."));
        } else if (a == QLatin1String("--log")) {
            if (!next(&logFile))
                return located(a.mid(2), QStringLiteral("--log needs a file."));
        } else if (a == QLatin1String("--statement-timeout")) {
            // Like --max-answer-mb and --session-minutes, only a lower bound is checked.
            if (!next(&v) || v.toInt() <= 0)
                return located(a.mid(2), QStringLiteral("--statement-timeout needs milliseconds."));
            statementTimeoutMs = v.toInt();
        } else {
            // Any other word, including a stray value with no option before it, ends parsing with
            // an error.
            return located(a.mid(2), QStringLiteral("Unknown option \"%1\".").arg(a));
        }
    }
    // Checks across options run after the loop, once every option is known, so they do not depend
    // on order; their errors name no file line.
    if (database.kind.isEmpty())
        return QStringLiteral("Give the database with --sqlite FILE or --pg CONNINFO.");
    if (database.kind == QLatin1String("2") && readDatabase.kind.isEmpty())
        return QStringLiteral("--pg needs --pg-read: the role getdata runs as (see the README).");
    if (tlsCert.isEmpty() != tlsKey.isEmpty())
        return QStringLiteral("--tls-cert and --tls-key go together.");
    // Both files must be readable now, and each message points at the configuration line when the
    // path came from the file.
    for (const auto &[option, file] : {std::pair{QStringLiteral("tls-cert"), tlsCert}, std::pair{QStringLiteral("tls-key"), tlsKey}}) {
        if (!file.isEmpty() && !QFileInfo(file).isReadable())
            return located(option, QStringLiteral("The file \"%1\" cannot be read.").arg(file));
    }
    return {};
}

} // namespace tess
