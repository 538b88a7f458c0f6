#include "EmailAddressIn.h"

namespace tess {

namespace {

bool isAddressCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'.' || c == u'_' || c == u'-';
}

bool isLocalPartCharacter(QChar c)
{
    return isAddressCharacter(c) || c == u'+';
}

} // namespace

QString emailAddressIn(const QString &text)
{
    const qsizetype at = text.indexOf(u'@');
    if (at < 0)
        return {};
    qsizetype first = at;
    while (first > 0 && isLocalPartCharacter(text.at(first - 1)))
        --first;
    qsizetype last = at;
    while (last + 1 < text.size() && isAddressCharacter(text.at(last + 1)))
        ++last;
    while (first < at && text.at(first) == u'.')
        ++first;
    while (last > at && text.at(last) == u'.')
        --last;
    if (first == at || last == at)
        return {};
    return text.mid(first, last - first + 1);
}

} // namespace tess
