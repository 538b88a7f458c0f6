/*
 * Builds LIKE conditions from user text. It escapes the wildcards with a backslash, adds %
 * wildcards for the match kind, and quotes the pattern through sqlText.
 */
#include "LikeCondition.h"

#include "core/data/FieldHelpers.h"

namespace tess {

QString LikeCondition::escaped(const QString &userText)
{
    const QChar esc = escapeCharacter();
    QString out;
    out.reserve(userText.size() + 4);
    for (const QChar c : userText) {
        // Example: "50%_a\b" becomes "50\%\_a\\b".
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == esc)
            out += esc;
        out += c;
    }
    return out;
}

QString LikeCondition::build(const QString &expression, const QString &userText, Match match)
{
    QString pattern = escaped(userText);
    pattern += QLatin1Char('%');
    // StartsWith keeps only the trailing %, while Contains gets a % on both sides.
    if (match == Match::Contains)
        pattern.prepend(QLatin1Char('%'));
    return expression + QStringLiteral(" Like '") + sqlText(pattern) + QStringLiteral("' ESCAPE '")
        + escapeCharacter() + QLatin1Char('\'');
}

} // namespace tess
