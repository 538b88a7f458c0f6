/*
 * Checks typed addresses and domains by splitting them on '@' and '.'. isValidEmailAddress checks
 * the local part, then hands the domain to isValidDomain. isValidDomain accepts either a four-part
 * all-digit dotted form or a name whose last label passes isTopLevelLabel. cleaned strips control
 * characters before trimming.
 */
#include "MailAddress.h"

#include <QStringList>

namespace tess::MailAddress {

namespace {

bool isDigits(const QString &s)
{
    // At most three ASCII digits, so '0012' and non-ASCII digits do not count as an octet.
    if (s.isEmpty() || s.size() > 3)
        return false;
    for (const QChar c : s) {
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    }
    return true;
}

bool isTopLevelLabel(const QString &label)
{
    // isValidDomain upper-cases labels before they reach this point, which is why the checks use
    // 'XN--' and the range A..Z.
    if (label.startsWith(QLatin1String("XN--")) && label.size() > 4)
        return true;
    if (label.size() < 2)
        return false;
    for (const QChar c : label) {
        if (c.unicode() > 127 ? !c.isLetter() : !(c >= u'A' && c <= u'Z'))
            return false;
    }
    return true;
}

} // namespace

QString cleaned(const QString &text)
{
    QString out = text;
    out.remove(QChar(0)).remove(u'\r').remove(u'\n').remove(u'\t');
    return out.trimmed();
}

bool isValidDomain(const QString &domain)
{
    const QString d = domain.trimmed().toUpper();
    if (d.isEmpty())
        return false;
    const QStringList parts = d.split(u'.');
    if (parts.size() == 4 && std::all_of(parts.begin(), parts.end(), isDigits)) {
        if (parts.first().toInt() > 239)
            return false;
        return std::all_of(parts.begin() + 1, parts.end(), [](const QString &p) { return p.toInt() <= 255; });
    }
    // Four all-digit parts never reach this point. Any other name needs at least two non-empty
    // labels, so 'localhost' and 'a..b' both fail.
    if (parts.size() < 2 || std::any_of(parts.begin(), parts.end(), [](const QString &p) { return p.isEmpty(); }))
        return false;
    for (const QString &p : parts) {
        for (const QChar c : p) {
            if (c.isSpace() || c == u'@' || c == u'<' || c == u'>' || c == u',' || c == u';')
                return false;
        }
    }
    return isTopLevelLabel(parts.last());
}

bool isValidEmailAddress(const QString &address)
{
    const QStringList parts = address.trimmed().split(u'@');
    if (parts.size() != 2 || parts.first().isEmpty())
        return false;
    for (const QChar c : parts.first()) {
        if (c.isSpace() || c.unicode() < 32 || c == u'<' || c == u'>')
            return false;
    }
    return isValidDomain(parts.at(1));
}

} // namespace tess::MailAddress
