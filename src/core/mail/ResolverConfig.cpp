/*
 * Reads resolv.conf-style text into a list of servers and a local domain. baseDomainOf() gives the
 * base domain that MxLookup uses to limit its walk through parent domains.
 */
#include "ResolverConfig.h"

#include <QFile>
#include <QRegularExpression>

namespace tess {

ResolverConfig ResolverConfig::parse(const QString &text)
{
    ResolverConfig c;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const QString &raw : text.split(u'\n')) {
        QString line = raw;
        // A "#" or ";" anywhere starts a comment. Splitting on whitespace also drops a trailing
        // CR.
        const int comment = line.indexOf(QRegularExpression(QStringLiteral("[#;]")));
        if (comment >= 0)
            line.truncate(comment);
        const QStringList words = line.split(blanks, Qt::SkipEmptyParts);
        if (words.size() < 2)
            continue;
        const QString keyword = words.first().toLower();
        // Each later domain or search line replaces the local domain with its first name.
        if (keyword == u"nameserver")
            c.servers.append(words.at(1));
        else if (keyword == u"domain" || keyword == u"search")
            c.localDomain = words.at(1);
    }
    if (c.localDomain.endsWith(u'.'))
        c.localDomain.chop(1);
    return c;
}

ResolverConfig ResolverConfig::fromFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // At most 1 MiB is read; an unreadable file gives an empty configuration.
    return parse(QString::fromUtf8(f.read(1 << 20)));
}

QString ResolverConfig::baseDomainOf(const QString &domain)
{
    const QStringList labels = domain.split(u'.');
    if (labels.size() < 2)
        return domain;
    // Example: "mail.example.org" gives "example.org"; "localhost" is returned unchanged.
    return labels.at(labels.size() - 2) + u'.' + labels.last();
}

} // namespace tess
