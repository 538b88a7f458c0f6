#pragma once

#include <QString>

namespace tess {

// A LIKE condition that matches a user's text as typed: % _ and the escape
// character in the text stand for themselves, and the ESCAPE clause says
// so on every engine. Quotes are doubled, so the text can never end the
// literal.
class LikeCondition
{
public:
    enum class Match { Contains, StartsWith };

    // "<expression> Like '<pattern>' ESCAPE '\'"; the expression is SQL of
    // the program's own (a column, trim(column)), never user text.
    static QString build(const QString &expression, const QString &userText, Match match);

    // The user's text with % _ and the escape character escaped, not yet
    // quoted for SQL.
    static QString escaped(const QString &userText);

    static QChar escapeCharacter() { return QLatin1Char('\\'); }
};

} // namespace tess
