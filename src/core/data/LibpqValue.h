#pragma once

#include <QString>

namespace tess {

// A value as libpq reads it inside a connection string ("key='value'"):
// quoted, with backslashes and quotes escaped, so a typed host, database
// or option can never add a key of its own.
inline QString libpqValue(const QString &value)
{
    QString v = value;
    v.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    v.replace(QLatin1String("'"), QLatin1String("\\'"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

} // namespace tess
