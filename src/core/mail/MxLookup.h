#pragma once

#include "DnsMessage.h"

#include <QHostAddress>
#include <QString>
#include <QStringList>

namespace tess {

// Finds the mail exchanger of a domain by asking a DNS server directly.
// The DNS servers and the local domain come from the resolver configuration
// (found on the first query and kept); tests and administrators can name
// another configuration file or a server with its port.
class MxLookup
{
public:
    static constexpr int ErrorNumber = 20000;
    static inline const QString ErrorSource = QStringLiteral("MXQuery");

    MxLookup();

    void setResolvConfPath(const QString &path);
    // "ADDR", "ADDR:PORT" or "[V6]:PORT"; takes precedence over the file.
    // Returns false when the text is not an address.
    bool setDnsServer(const QString &serverAndPort);
    // How long to wait for each of the two tries.
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

    // The exchanger with the lowest preference, or empty. An empty domain
    // stands for the local domain. On failure lastError() holds the text.
    QString MXQuery(const QString &domain);
    // Host name of a dotted address, empty when there is none.
    static QString ReverseLookup(const QString &dottedAddress);

    QString lastError() const { return m_lastError; }
    QString lastDomain() const { return m_lastDomain; }
    QList<MailExchanger> exchangers() const { return m_exchangers; }
    QStringList dnsServers() const { return m_servers; }
    QString localDomain() const { return m_localDomain; }
    QString baseDomain() const { return m_baseDomain; }

private:
    void discover();
    // Sends one query and waits for its answer; false with m_lastError set.
    bool ask(const QString &domain, DnsMxAnswer &answer);
    bool askOverTcp(const QHostAddress &server, quint16 port, const QByteArray &query, DnsMxAnswer &answer);
    bool fail(const QString &text);

    QString m_resolvConf = QStringLiteral("/etc/resolv.conf");
    QHostAddress m_overrideAddress;
    quint16 m_overridePort = 53;
    int m_timeoutMs = 3000;

    QStringList m_servers;
    QString m_localDomain;
    QString m_baseDomain;

    QString m_lastDomain;
    QString m_lastError;
    QList<MailExchanger> m_exchangers;
};

} // namespace tess
