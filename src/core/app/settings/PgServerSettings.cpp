/*
 * Moves a PostgreSQL server description between the settings file, a parsed libpq connection
 * string and the gateway's ConnectionSettings. The kKeys table ties each settings key to a member
 * through a pointer-to-member, so load() and save() walk one list and stay in step. fromPairs()
 * sorts libpq keywords into members and folds the rest into options. connection() rebuilds a libpq
 * options string from sslMode, caFile and options.
 */
#include "PgServerSettings.h"

#include "core/data/DataGateway.h"
#include "core/data/LibpqValue.h"

namespace tess {

namespace {

const QString kInUse = QStringLiteral("Postgres");

struct Key {
    const char *name;
    QString PgServerSettings::*field;
};
// Adding a QString member needs only a row here for it to be loaded and saved.
const Key kKeys[] = {
    {"PgHost", &PgServerSettings::host},       {"PgPort", &PgServerSettings::port},
    {"PgDatabase", &PgServerSettings::database}, {"PgUser", &PgServerSettings::user},
    {"PgSslMode", &PgServerSettings::sslMode}, {"PgCaFile", &PgServerSettings::caFile},
    {"PgOptions", &PgServerSettings::options},
};

} // namespace

PgServerSettings PgServerSettings::load(const IniFile &ini)
{
    PgServerSettings s;
    for (const Key &k : kKeys)
        s.*k.field = ini.read(section(), QLatin1String(k.name)).trimmed();
    return s;
}

bool PgServerSettings::save(IniFile &ini) const
{
    bool ok = true;
    for (const Key &k : kKeys)
        ok = ini.write(section(), QLatin1String(k.name), (this->*k.field).trimmed()) && ok;
    return ok;
}

bool PgServerSettings::inUse(const IniFile &ini)
{
    // Only "1" after trimming counts; "true" or "2" read as off.
    return ini.read(section(), kInUse, QStringLiteral("0")).trimmed() == QLatin1String("1");
}

bool PgServerSettings::setInUse(IniFile &ini, bool on)
{
    // Nothing to write for a program that never used a server.
    if (!on && !ini.contains(section(), kInUse))
        return true;
    return ini.write(section(), kInUse, on ? QStringLiteral("1") : QStringLiteral("0"));
}

std::optional<PgServerSettings> PgServerSettings::fromPairs(const QList<QPair<QString, QString>> &pairs,
                                                            QString *password, QString *error)
{
    PgServerSettings s;
    QStringList options;
    for (const auto &p : pairs) {
        // Keywords match in lowercase. An unknown keyword is kept lowercased in options, with its
        // value passed through libpqValue.
        const QString key = p.first.toLower();
        if (key == u"host")
            s.host = p.second;
        else if (key == u"port")
            s.port = p.second;
        else if (key == u"dbname")
            s.database = p.second;
        else if (key == u"user")
            s.user = p.second;
        else if (key == u"password")
            *password = p.second;
        else if (key == u"sslmode")
            s.sslMode = p.second;
        else if (key == u"sslrootcert")
            s.caFile = p.second;
        else
            options << key + QLatin1Char('=') + libpqValue(p.second);
    }
    // An empty port is left to libpq's default. "5433" passes, while "pg" fails with: port "pg" is
    // not a number. The port is checked before the database, so a bad port is reported first.
    if (!s.port.isEmpty()) {
        bool ok = false;
        s.port.toInt(&ok);
        if (!ok) {
            *error = QStringLiteral("port \"%1\" is not a number").arg(s.port);
            return std::nullopt;
        }
    }
    if (!s.isComplete()) {
        *error = QStringLiteral("name the database (dbname=...)");
        return std::nullopt;
    }
    s.options = options.join(QLatin1Char(' '));
    return s;
}

ConnectionSettings PgServerSettings::connection(const QString &password) const
{
    ConnectionSettings c;
    c.kind = QStringLiteral("2");
    c.server = host.trimmed();
    // For example, host "db" with port "5433" gives server "db:5433", and with an empty port just
    // "db".
    if (!port.trimmed().isEmpty())
        c.server += QLatin1Char(':') + port.trimmed();
    c.database = database.trimmed();
    c.user = user.trimmed();
    c.password = password;
    QStringList opts;
    if (!sslMode.trimmed().isEmpty())
        opts << QStringLiteral("sslmode=") + libpqValue(sslMode.trimmed());
    if (!caFile.trimmed().isEmpty())
        opts << QStringLiteral("sslrootcert=") + libpqValue(caFile.trimmed());
    // Free-form options come last, after sslmode and sslrootcert.
    if (!options.trimmed().isEmpty())
        opts << options.trimmed();
    c.options = opts.join(QLatin1Char(' '));
    return c;
}

QString PgServerSettings::keyringAccount() const
{
    // An empty port is written as 5432, so an empty and an explicit default port share one keyring
    // entry. Example: user clerk, host db, no port, database shop gives
    // "postgres:clerk@db:5432/shop".
    return QStringLiteral("postgres:%1@%2:%3/%4")
        .arg(user.trimmed(), host.trimmed(), port.trimmed().isEmpty() ? QStringLiteral("5432") : port.trimmed(),
             database.trimmed());
}

QString PgServerSettings::describe() const
{
    // An empty host shows as localhost in messages only; connection() keeps it empty.
    QString where = host.trimmed().isEmpty() ? QStringLiteral("localhost") : host.trimmed();
    if (!port.trimmed().isEmpty())
        where += QLatin1Char(':') + port.trimmed();
    QString text = QStringLiteral("database %1 on %2").arg(database.trimmed(), where);
    if (!user.trimmed().isEmpty())
        text += QStringLiteral(" as ") + user.trimmed();
    return text;
}

bool PgServerSettings::wantsPassword(const QString &error)
{
    // Matches these substrings of the server's message without regard to case.
    return error.contains(QLatin1String("no password supplied"), Qt::CaseInsensitive)
        || error.contains(QLatin1String("password authentication failed"), Qt::CaseInsensitive);
}

} // namespace tess
