/*
 * Implements the admin command "mx". It reads one domain and, optionally, a DNS server or a
 * resolver file, then asks tess::MxLookup for the mail exchanger host and prints it on standard
 * output. Usage errors end with status 2, and a lookup that returns no host ends with status 1.
 */
#include "AdminCommand.h"

#include "core/mail/MxLookup.h"

#include <QTextStream>

// Prints the mail exchanger the program would deliver to, asking DNS the
// way the mail client does.
static const AdminCommand mxCommand(
    QStringLiteral("mx"), QStringLiteral("mx DOMAIN [--dns ADDR[:PORT]] [--resolv FILE]   print the domain's mail exchanger"),
    [](const QStringList &args) {
        QTextStream err(stderr);
        QString domain;
        tess::MxLookup mx;
        for (int i = 0; i < args.size(); ++i) {
            const QString &a = args.at(i);
            // An option given as the last argument has no value, so it falls through to the usage
            // message below.
            if ((a == u"--dns" || a == u"--resolv") && i + 1 < args.size()) {
                const QString value = args.at(++i);
                if (a == u"--resolv") {
                    mx.setResolvConfPath(value);
                } else if (!mx.setDnsServer(value)) {
                    err << "tessarine-admin mx: not an address: " << value << '\n';
                    return 2;
                }
            } else if (!a.startsWith(u'-') && domain.isNull()) {
                domain = a;
            } else {
                err << "usage: tessarine-admin mx DOMAIN [--dns ADDR[:PORT]] [--resolv FILE]\n";
                return 2;
            }
        }
        // When no domain was given, MXQuery receives an empty, non-null string, and a failure
        // message names mx.localDomain() in its place.
        if (domain.isNull())
            domain = QStringLiteral("");
        const QString host = mx.MXQuery(domain);
        if (host.isEmpty()) {
            // The lookup's own error takes precedence; the generic "No mail exchanger found" text
            // appears only when lastError() is empty.
            err << "tessarine-admin mx: "
                << (mx.lastError().isEmpty() ? QStringLiteral("No mail exchanger found for ") + (domain.isEmpty() ? mx.localDomain() : domain)
                                             : mx.lastError())
                << '\n';
            return 1;
        }
        QTextStream(stdout) << host << '\n';
        return 0;
    });
