#pragma once

#include <QString>
#include <QStringList>

namespace tess {

// The DNS servers and the local domain the system resolver uses, read from
// a resolv.conf-style text: "nameserver" lines in order, the domain from
// the last "domain" or "search" line (the first name of a search list).
struct ResolverConfig {
    QStringList servers;
    QString localDomain;

    static ResolverConfig parse(const QString &text);
    static ResolverConfig fromFile(const QString &path);

    // The last two labels of a domain, or the domain when it has fewer.
    static QString baseDomainOf(const QString &domain);
};

} // namespace tess
