#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace tess {

struct MailExchanger {
    QString host;
    quint16 preference = 0;
};

// What an answer datagram to an MX query says. Parsing never reads past
// the datagram, follows compression pointers anywhere with a bound on the
// number of jumps, and skips records of other types by their length.
struct DnsMxAnswer {
    enum class Status {
        Usable,      // a response to our query (possibly with no MX records)
        NotOurs,     // wrong ID or not a response: keep waiting
        ServerError, // RCODE other than "no error" / "no such name"
        Malformed,   // cut short or inconsistent
    };
    Status status = Status::Malformed;
    int rcode = 0;
    bool truncated = false;
    int answerCount = 0;
    // Sorted by preference, equal preferences in answer order.
    QList<MailExchanger> exchangers;

    QString best() const { return exchangers.isEmpty() ? QString() : exchangers.first().host; }
};

class DnsMessage
{
public:
    static constexpr quint16 MxQueryId = 4575;
    static constexpr int MaxDatagram = 2048;

    // The MX query datagram for domain, or empty when domain cannot be a
    // query name (empty or over-long labels, characters a host name cannot
    // hold). Non-ASCII names go out in their ASCII-compatible form.
    static QByteArray mxQuery(const QString &domain, quint16 id = MxQueryId);
    static DnsMxAnswer parseMxAnswer(const QByteArray &datagram, quint16 expectedId = MxQueryId);

    // Reads the possibly compressed name at offset; on success offset moves
    // past the name's bytes at that place. False for any malformed name.
    static bool readName(const QByteArray &message, int &offset, QString &name);
};

} // namespace tess
