/*
 * Adds a setup hint to a PostgreSQL error message: a missing role, a missing database, or one of
 * three permission-denied texts gets a suggested command appended after a newline, with the name
 * captured from the message filled in; the first match wins and any other error comes back
 * unchanged.
 */
#include "PgHints.h"

#include <QRegularExpression>

QString withPgHint(const QString &error)
{
    static const QRegularExpression role(QStringLiteral("role \"([^\"]+)\" does not exist"));
    static const QRegularExpression database(QStringLiteral("database \"([^\"]+)\" does not exist"));
    if (const auto m = role.match(error); m.hasMatch())
        return error
               + QStringLiteral("\n  Create the role first, as a PostgreSQL administrator: CREATE ROLE %1 LOGIN "
                                "PASSWORD '...';")
                     .arg(m.captured(1));
    if (const auto m = database.match(error); m.hasMatch())
        return error
               + QStringLiteral("\n  Create it owned by the role the program logs in with: createdb -O ROLE %1")
                     .arg(m.captured(1));
    // Plain substring checks; all three texts lead to the same ownership hint.
    if (error.contains(QLatin1String("permission denied to create extension"))
        || error.contains(QLatin1String("permission denied for schema public"))
        || error.contains(QLatin1String("permission denied for database")))
        return error
               + QStringLiteral("\n  The role named in the connection must own the database: create it with "
                                "createdb -O ROLE DATABASE, or give it with ALTER DATABASE DATABASE OWNER TO ROLE.");
    return error;
}
