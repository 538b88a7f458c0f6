#pragma once

#include <QStringList>

namespace tess {

struct NameParts {
    QString first;
    QString middle;
    QString last;
};

// The names in words: one word is the last name, two are first and last
// name, more are first name, middle name (the second word) and last name
// (the rest, joined by blanks).
NameParts nameFromWords(const QStringList &words);

// Upper-case first letter, the rest as it is.
QString capitalized(const QString &text);

} // namespace tess
