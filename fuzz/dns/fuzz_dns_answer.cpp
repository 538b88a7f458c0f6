// Feeds arbitrary datagrams to the MX answer parser: it must never read
// outside the datagram, loop without end or return names over 255 octets.
#include "core/mail/DnsMessage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > tess::DnsMessage::MaxDatagram)
        return 0;
    QByteArray datagram(reinterpret_cast<const char *>(data), qsizetype(size));
    // Make most inputs pass the header checks so the name reader is reached.
    if (datagram.size() >= 4) {
        datagram[0] = char(tess::DnsMessage::MxQueryId >> 8);
        datagram[1] = char(tess::DnsMessage::MxQueryId & 0xff);
        datagram[2] = char(datagram[2] | 0x80);
        datagram[3] = char(datagram[3] & 0xf0);
    }
    const tess::DnsMxAnswer answer = tess::DnsMessage::parseMxAnswer(datagram);
    for (const tess::MailExchanger &e : answer.exchangers) {
        if (e.host.size() > 255)
            __builtin_trap();
    }
    for (int offset = 0; offset < datagram.size() && offset < 64; ++offset) {
        int at = offset;
        QString name;
        if (tess::DnsMessage::readName(datagram, at, name) && (at <= offset || at > datagram.size() || name.size() > 255))
            __builtin_trap();
    }
    return 0;
}
