#pragma once

#include <QString>

namespace tess {

// A text placed inside a quoted SQL literal: every single quote doubled.
inline QString sqlQuoted(const QString &text)
{
    QString t = text;
    return t.replace(QLatin1Char('\''), QStringLiteral("''"));
}

} // namespace tess
