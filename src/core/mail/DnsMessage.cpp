/*
 * Builds and parses the DNS datagrams of an MX lookup. mxQuery checks the domain, turns it into
 * length-prefixed labels and writes a header with one question. parseMxAnswer checks the ID and
 * the response bit, skips the questions, then walks the answer records with readName. readName
 * follows compression pointers with bounds on both the number of jumps and the name length. The MX
 * exchangers found are collected and sorted by preference.
 */
#include "DnsMessage.h"

#include <QUrl>

#include <algorithm>

namespace tess {

namespace {

constexpr int HeaderSize = 12;
constexpr quint16 TypeMx = 15;
constexpr quint16 ClassIn = 1;
constexpr int MaxNameLength = 255;
constexpr int MaxPointerJumps = 32;

quint16 readU16(const QByteArray &m, int at)
{
    // Big-endian, as DNS sends it: bytes 0x00 0x0F give 15. Callers make sure at+1 lies inside m.
    return quint16((quint8(m[at]) << 8) | quint8(m[at + 1]));
}

void appendU16(QByteArray &out, quint16 v)
{
    out.append(char(v >> 8));
    out.append(char(v & 0xff));
}

bool isHostLabelChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

} // namespace

QByteArray DnsMessage::mxQuery(const QString &domain, quint16 id)
{
    QString name = domain.trimmed();
    if (name.endsWith(u'.'))
        name.chop(1);
    if (name.isEmpty())
        return {};
    // toAce turns an internationalized name into its xn-- form. 253 is the longest dotted name
    // whose wire form fits in 255 bytes.
    const QByteArray ascii = QUrl::toAce(name);
    if (ascii.isEmpty() || ascii.size() > 253)
        return {};
    QByteArray qname;
    for (const QByteArray &label : ascii.split('.')) {
        if (label.isEmpty() || label.size() > 63)
            return {};
        if (!std::all_of(label.begin(), label.end(), isHostLabelChar))
            return {};
        // Each label goes out as a length byte followed by its bytes, so mail.example.org becomes
        // 4 mail 7 example 3 org 0.
        qname.append(char(label.size()));
        qname.append(label);
    }
    qname.append('\0');

    QByteArray out;
    appendU16(out, id);
    out.append(char(1)); // standard query, recursion desired
    out.append(char(0));
    // One question; the answer, authority and additional counts stay zero.
    appendU16(out, 1); // QDCOUNT
    appendU16(out, 0);
    appendU16(out, 0);
    appendU16(out, 0);
    out.append(qname);
    appendU16(out, TypeMx);
    appendU16(out, ClassIn);
    return out;
}

bool DnsMessage::readName(const QByteArray &m, int &offset, QString &name)
{
    name.clear();
    int p = offset;
    int resumeAt = -1; // where the caller continues once a pointer was followed
    int jumps = 0;
    int length = 0;
    while (true) {
        if (p < 0 || p >= m.size())
            return false;
        const quint8 b = quint8(m[p]);
        if (b == 0) {
            ++p;
            break;
        }
        // When the top two bits are set the byte starts a pointer. For example, 0xC0 0x0C jumps to
        // offset 12, the first question name.
        if ((b & 0xC0) == 0xC0) {
            if (p + 1 >= m.size() || ++jumps > MaxPointerJumps)
                return false;
            // Only the first pointer sets where the caller resumes, two bytes past it; later jumps
            // stay inside the name pointed to.
            if (resumeAt < 0)
                resumeAt = p + 2;
            p = ((b & 0x3F) << 8) | quint8(m[p + 1]);
            continue;
        }
        if (b & 0xC0)
            return false; // extended label types are not used in answers
        if (p + 1 + b > m.size())
            return false;
        // Counts each label together with its length byte, so the limit is checked against the
        // wire length of 255.
        length += b + 1;
        if (length > MaxNameLength)
            return false;
        if (!name.isEmpty())
            name += u'.';
        name += QString::fromLatin1(m.constData() + p + 1, b);
        p += 1 + b;
    }
    offset = resumeAt >= 0 ? resumeAt : p;
    return true;
}

DnsMxAnswer DnsMessage::parseMxAnswer(const QByteArray &m, quint16 expectedId)
{
    DnsMxAnswer a;
    if (m.size() < HeaderSize)
        return a;
    const quint16 flags = readU16(m, 2);
    // 0x8000 is the QR (response) bit. A message with another ID, or a query that was echoed back,
    // is not ours.
    if (readU16(m, 0) != expectedId || !(flags & 0x8000)) {
        a.status = DnsMxAnswer::Status::NotOurs;
        return a;
    }
    a.truncated = flags & 0x0200;
    a.rcode = flags & 0x000F;
    a.answerCount = readU16(m, 6);
    // RCODE 3 (no such name) is still a usable answer, just one with no exchangers.
    if (a.rcode != 0 && a.rcode != 3) {
        a.status = DnsMxAnswer::Status::ServerError;
        return a;
    }
    const int questions = readU16(m, 4);
    int p = HeaderSize;
    QString name;
    // Each question is a name followed by four bytes of type and class.
    for (int i = 0; i < questions; ++i) {
        if (!readName(m, p, name) || p + 4 > m.size())
            return a;
        p += 4;
    }
    a.status = DnsMxAnswer::Status::Usable;
    for (int i = 0; i < a.answerCount; ++i) {
        // A truncated answer keeps the records that arrived whole.
        if (!readName(m, p, name) || p + 10 > m.size())
            break;
        const quint16 type = readU16(m, p);
        const quint16 cls = readU16(m, p + 2);
        // After the name, a record holds type, class, a 4-byte TTL, the rdata length at p+8, and
        // the rdata from p+10.
        const int rdLength = readU16(m, p + 8);
        const int rdata = p + 10;
        if (rdata + rdLength > m.size())
            break;
        p = rdata + rdLength;
        // p already points past this record, so skipping it loses nothing.
        if (type != TypeMx || cls != ClassIn || rdLength < 3)
            continue;
        // MX rdata is a 2-byte preference followed by the host name. at > rdata+rdLength means the
        // name ran past its record.
        int at = rdata + 2;
        QString host;
        if (!readName(m, at, host) || at > rdata + rdLength)
            continue;
        if (host.trimmed().isEmpty())
            continue; // "no mail here" records name the root
        a.exchangers.append({host, readU16(m, rdata)});
    }
    // stable_sort keeps equal preferences in answer order: (10,b), (5,a), (10,c) gives a, b, c.
    std::stable_sort(a.exchangers.begin(), a.exchangers.end(),
                     [](const MailExchanger &x, const MailExchanger &y) { return x.preference < y.preference; });
    // A truncated answer in which no MX record arrived whole is reported as malformed, not as
    // having no MX.
    if (a.truncated && a.exchangers.isEmpty())
        a.status = DnsMxAnswer::Status::Malformed;
    return a;
}

} // namespace tess
