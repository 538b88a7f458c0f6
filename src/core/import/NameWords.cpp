/*
 * Splits a name's words into first, middle and last name, and capitalises text.
 */
#include "NameWords.h"

namespace tess {

NameParts nameFromWords(const QStringList &words)
{
    NameParts p;
    if (words.size() == 1) {
        p.last = words[0];
    } else if (words.size() == 2) {
        p.first = words[0];
        p.last = words[1];
    } else if (words.size() > 2) {
        p.first = words[0];
        p.middle = words[1];
        // Example: "Anna Maria van Berg" gives Anna, Maria and "van Berg"; no words leave all
        // three empty.
        p.last = words.mid(2).join(QLatin1Char(' '));
    }
    return p;
}

QString capitalized(const QString &text)
{
    return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1);
}

} // namespace tess
