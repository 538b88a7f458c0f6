/*
 * Answers MX queries by building DNS packets and sending them over UDP, then asking again over TCP
 * when an answer arrives truncated. On a query with no known servers, discover() fills in the
 * server list, the local domain and the base domain. setResolvConfPath() and setDnsServer() both
 * clear the list, so the next query discovers again. While no exchanger comes back, MXQuery()
 * walks from the asked name towards its parent domains, and each step goes through ask(). ask()
 * waits in a local event loop, and its errors land in m_lastError through fail().
 */
#include "MxLookup.h"

#include "ResolverConfig.h"

#include <QEventLoop>
#include <QHostInfo>
#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

namespace tess {

namespace {
// Each try waits the full timeout, so an unanswered query takes about twice m_timeoutMs.
constexpr int Tries = 2; // a lost datagram is sent once more
const QString NoServers = QStringLiteral("No DNS entries found, MX Query cannot contine.");
const QString NoDomain = QStringLiteral("No Valid Domain Specified");
const QString SendProblem = QStringLiteral("Problem sending MX query");
const QString ReceiveProblem = QStringLiteral("Problem receiving MX query");
} // namespace

MxLookup::MxLookup() = default;

void MxLookup::setResolvConfPath(const QString &path)
{
    m_resolvConf = path;
    m_servers.clear(); // found again on the next query
}

bool MxLookup::setDnsServer(const QString &serverAndPort)
{
    QString host = serverAndPort.trimmed();
    quint16 port = 53;
    const int colon = host.lastIndexOf(u':');
    const bool bracketed = host.startsWith(u'[');
    if (colon > 0 && (bracketed || host.count(u':') == 1)) {
        bool ok = false;
        const uint p = host.mid(colon + 1).toUInt(&ok);
        if (!ok || p == 0 || p > 65535)
            return false;
        port = quint16(p);
        host.truncate(colon);
    }
    if (bracketed) {
        if (!host.endsWith(u']'))
            return false;
        host = host.mid(1, host.size() - 2);
    }
    QHostAddress address;
    if (!address.setAddress(host))
        return false;
    m_overrideAddress = address;
    m_overridePort = port;
    m_servers.clear();
    return true;
}

void MxLookup::discover()
{
    const ResolverConfig config = ResolverConfig::fromFile(m_resolvConf);
    m_servers = config.servers;
    // The override goes first, so the reverse lookup below starts from it, and ask() uses it
    // directly.
    if (!m_overrideAddress.isNull())
        m_servers.prepend(m_overrideAddress.toString());
    m_localDomain = config.localDomain;
    QString nameForBase = m_localDomain;
    if (m_localDomain.isEmpty() && !m_servers.isEmpty()) {
        // Example: a first server named "ns1.mail.example.org" gives the local domain
        // "mail.example.org" and the base domain "example.org".
        const QString serverName = ReverseLookup(m_servers.first());
        const int dot = serverName.indexOf(u'.');
        if (dot > 0) {
            m_localDomain = serverName.mid(dot + 1);
            nameForBase = serverName;
        }
    }
    m_baseDomain = ResolverConfig::baseDomainOf(nameForBase);
}

bool MxLookup::fail(const QString &text)
{
    m_lastError = text;
    return false;
}

QString MxLookup::MXQuery(const QString &domain)
{
    m_lastError.clear();
    m_exchangers.clear();
    m_lastDomain.clear();
    if (m_servers.isEmpty())
        discover();
    if (m_servers.isEmpty()) {
        fail(NoServers);
        return {};
    }
    QString name = domain.trimmed().isEmpty() ? m_localDomain : domain.trimmed();
    // Names of four characters or fewer, and names DnsMessage cannot turn into a query, are
    // rejected before any network traffic.
    if (name.size() <= 4 || DnsMessage::mxQuery(name).isEmpty()) {
        fail(NoDomain);
        return {};
    }
    // Without MX records the parent domains are asked in turn, as long as
    // the local base domain still lies within the remaining name.
    while (true) {
        m_lastDomain = name;
        DnsMxAnswer answer;
        // ask() can return false without setting an error, for an unknown server name or a failed
        // bind. The result is then empty while lastError() is also empty.
        if (!ask(name, answer))
            return {};
        if (!answer.exchangers.isEmpty()) {
            m_exchangers = answer.exchangers;
            return answer.best();
        }
        // The walk stops once the base domain no longer appears after the first character.
        // Example: "a.b.example.org" is asked, then "b.example.org", then "example.org", where the
        // search from index 1 finds nothing.
        const int at = m_baseDomain.isEmpty() ? -1 : name.indexOf(m_baseDomain, 1, Qt::CaseInsensitive);
        const int dot = name.indexOf(u'.');
        if (at < 1 || dot < 0 || dot + 1 >= name.size())
            return {};
        name = name.mid(dot + 1);
    }
}

bool MxLookup::ask(const QString &domain, DnsMxAnswer &answer)
{
    QHostAddress server;
    quint16 port = 53;
    const QString first = m_servers.first();
    if (!m_overrideAddress.isNull()) {
        server = m_overrideAddress;
        port = m_overridePort;
    } else if (!server.setAddress(first)) {
        // A server given by host name is resolved with a blocking lookup, and its first address is
        // used.
        const QHostInfo info = QHostInfo::fromName(first);
        if (info.addresses().isEmpty())
            return false; // an unknown server gives no answer, not an error
        server = info.addresses().first();
    }
    const QByteArray query = DnsMessage::mxQuery(domain);
    if (query.isEmpty())
        return fail(NoDomain);

    QUdpSocket socket;
    const bool v6 = server.protocol() == QAbstractSocket::IPv6Protocol;
    // Binding to port 0 of the server's address family gives a free local port for the reply to
    // reach.
    if (!socket.bind(v6 ? QHostAddress::AnyIPv6 : QHostAddress::AnyIPv4, 0))
        return false;
    // The wait runs the event loop, so that a window stays responsive.
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QUdpSocket::readyRead, &loop, &QEventLoop::quit);
    for (int attempt = 0; attempt < Tries; ++attempt) {
        if (socket.writeDatagram(query, server, port) != query.size())
            return fail(SendProblem);
        deadline.start(m_timeoutMs);
        while (deadline.isActive()) {
            // The event loop runs only when nothing is queued. readyRead or the deadline ends each
            // wait, after which the outer loop checks the deadline again.
            if (!socket.hasPendingDatagrams())
                loop.exec();
            while (socket.hasPendingDatagrams()) {
                const QNetworkDatagram d = socket.receiveDatagram(DnsMessage::MaxDatagram);
                // Anything not sent by the server we asked is ignored.
                if (!d.isValid() || d.senderPort() != port || !d.senderAddress().isEqual(server, QHostAddress::TolerantConversion))
                    continue;
                answer = DnsMessage::parseMxAnswer(d.data());
                switch (answer.status) {
                // A NotOurs answer is skipped, and waiting goes on under the same deadline.
                case DnsMxAnswer::Status::NotOurs:
                    continue;
                case DnsMxAnswer::Status::Usable:
                    // A cut answer may lack the best exchanger: ask again
                    // over TCP, and keep what arrived if that fails.
                    if (answer.truncated) {
                        DnsMxAnswer whole;
                        if (askOverTcp(server, port, query, whole))
                            answer = whole;
                    }
                    return true;
                case DnsMxAnswer::Status::ServerError:
                    return fail(ReceiveProblem + QStringLiteral(" (the DNS server answered with error code %1)").arg(answer.rcode));
                case DnsMxAnswer::Status::Malformed:
                    return fail(ReceiveProblem + QStringLiteral(" (the answer could not be read)"));
                }
            }
        }
    }
    // Reached after both tries time out. The default of 3000 ms is shown as "3" seconds.
    return fail(ReceiveProblem + QStringLiteral(" (no answer from %1 port %2 within %3 seconds)")
                                     .arg(server.toString())
                                     .arg(port)
                                     .arg(m_timeoutMs / 1000.0));
}

bool MxLookup::askOverTcp(const QHostAddress &server, quint16 port, const QByteArray &query, DnsMxAnswer &answer)
{
    QTcpSocket socket;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::connected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::readyRead, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
    // A single deadline covers connecting, sending and reading.
    deadline.start(m_timeoutMs);
    socket.connectToHost(server, port);
    while (deadline.isActive() && socket.state() != QAbstractSocket::ConnectedState
           && socket.state() != QAbstractSocket::UnconnectedState)
        loop.exec();
    if (socket.state() != QAbstractSocket::ConnectedState)
        return false;
    QByteArray framed;
    // DNS over TCP prefixes the message with its length in two big-endian octets. Example: a
    // 29-byte query gets 0x00 0x1D in front.
    framed.append(char(query.size() >> 8));
    framed.append(char(query.size() & 0xff));
    socket.write(framed + query);
    QByteArray received;
    while (deadline.isActive()) {
        received += socket.readAll();
        if (received.size() >= 2) {
            const int length = (quint8(received[0]) << 8) | quint8(received[1]);
            // Waits until the whole length-prefixed answer has arrived; only a Usable parse counts
            // as success.
            if (received.size() >= 2 + length) {
                answer = DnsMessage::parseMxAnswer(received.mid(2, length));
                return answer.status == DnsMxAnswer::Status::Usable;
            }
        }
        if (socket.state() != QAbstractSocket::ConnectedState)
            return false;
        loop.exec();
    }
    return false;
}

QString MxLookup::ReverseLookup(const QString &dottedAddress)
{
    QHostAddress address;
    if (!address.setAddress(dottedAddress.trimmed()))
        return {};
    const QHostInfo info = QHostInfo::fromName(address.toString());
    const QString name = info.hostName();
    // When no name is found, the lookup returns the address text itself, and that result counts as
    // no name.
    if (info.error() != QHostInfo::NoError || name == address.toString())
        return {};
    return name;
}

} // namespace tess
