/*
 * Builds the wire text of one message from a copy of the MailMessage, the time given at
 * construction and a boundary derived from that time. Every header line goes through line(), which
 * folds overlong lines at blanks and ends each line in CR LF. compose() reads each attachment file
 * in blockSize() pieces. Streaming callers can instead call header(), body(), the three attachment
 * methods per file and closing() in that order. With encodeType 1 the header ends after Date, and
 * attachments are uuencoded inline instead of sent as MIME parts.
 */
#include "MessageWriter.h"

#include "ContentTypes.h"
#include "MailEncoding.h"
#include "MessageBody.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTimeZone>

#include <cmath>

namespace tess {

using namespace MailEncoding;

namespace {

const char *const Weekdays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char *const Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Removes control characters and angle brackets so the address can be wrapped in exactly one pair
// of "<" and ">".
QString addressOnly(const QString &address)
{
    QString a = headerSafe(address).trimmed();
    a.remove(u'<').remove(u'>');
    return a;
}

// A header line longer than the line limit is folded before a blank (the
// reader unfolds it to the same text). A line without blanks stays whole.
QString folded(const QString &text)
{
    constexpr int Limit = 998;
    QStringList out;
    for (QString rest : text.split(QStringLiteral("\r\n"))) {
        // Every piece after the first starts with its blank, which unfolding keeps. A blank at
        // index 0, or no blank within 998 characters, leaves the rest whole.
        while (rest.size() > Limit) {
            const qsizetype blank = rest.lastIndexOf(u' ', Limit);
            if (blank <= 0)
                break;
            out.append(rest.left(blank));
            rest = rest.mid(blank);
        }
        out.append(rest);
    }
    return out.join(QStringLiteral("\r\n"));
}

void line(QByteArray &out, const QString &text)
{
    out += folded(text).toUtf8(); // header texts are ASCII by now; UTF-8 keeps odd addresses intact
    out += "\r\n";
}

} // namespace

MessageWriter::MessageWriter(const MailMessage &message, const QString &messageIdHost, const QDateTime &localNow)
    : m_message(message), m_messageIdHost(messageIdHost), m_now(localNow)
{
    m_boundary = boundaryFor(localNow);
    m_bodyCharset = charsetFor(m_message.body);
}

QString MessageWriter::timeZoneOffset(const QDateTime &local)
{
    const int seconds = local.offsetFromUtc();
    // Example: an offset of 19800 seconds is 330 minutes and gives "+0530"; an offset of -3600
    // gives "-0100".
    const int minutes = std::abs(seconds) / 60;
    return QStringLiteral("%1%2%3")
        .arg(QChar(seconds < 0 ? u'-' : u'+'))
        .arg(minutes / 60, 2, 10, QChar(u'0'))
        .arg(minutes % 60, 2, 10, QChar(u'0'));
}

QString MessageWriter::dateValue(const QDateTime &local)
{
    const QDate d = local.date();
    const QTime t = local.time();
    // Qt numbers weekdays from 1 (Monday) to 7 and months from 1 to 12, hence the minus one when
    // indexing the name tables. The day has no leading zero; the year is padded to four digits.
    return QStringLiteral("%1, %2 %3 %4 %5 %6")
        .arg(QLatin1String(Weekdays[d.dayOfWeek() - 1]))
        .arg(d.day())
        .arg(QLatin1String(Months[d.month() - 1]))
        .arg(d.year(), 4, 10, QChar(u'0'))
        .arg(t.toString(QStringLiteral("HH:mm:ss")), timeZoneOffset(local));
}

QString MessageWriter::boundaryFor(const QDateTime &local)
{
    // Combines whole days counted from a fixed epoch with the day's fraction scaled by 1e8, each
    // as eight upper-case hex digits. Example: at noon the fraction is 0.5, which gives 50000000,
    // written "02FAF080".
    const qint64 day = QDate(1899, 12, 30).daysTo(local.date());
    const double fraction = local.time().msecsSinceStartOfDay() / 86400000.0;
    const quint32 part = quint32(std::llround(fraction * 1e8));
    auto hex8 = [](quint32 v) { return QString::number(v, 16).toUpper().rightJustified(8, u'0'); };
    return QStringLiteral("----_=_NextPart_000_") + hex8(quint32(day)) + u'.' + hex8(part);
}

QString MessageWriter::messageId(const QDateTime &utc, const QString &host)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz012345678";
    QString random;
    for (int i = 0; i < 20; ++i)
        random += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(61)]);
    // Blanks, angle brackets and "@" are removed so the id keeps a single "@" and its own
    // brackets. An empty result falls back to "localhost".
    QString safeHost = headerSafe(host).remove(u' ').remove(u'<').remove(u'>').remove(u'@');
    if (safeHost.isEmpty())
        safeHost = QStringLiteral("localhost");
    return u'<' + utc.toString(QStringLiteral("yyyyMMddHHmmsszzz")) + u'.' + random + u'@' + safeHost + u'>';
}

QString MessageWriter::addressList(const QStringList &addresses, const QStringList &names)
{
    QStringList entries;
    for (int i = 0; i < addresses.size(); ++i) {
        const QString address = addressOnly(addresses.at(i));
        const QString name = i < names.size() ? names.at(i).trimmed() : QString();
        // Without a name, the address itself is shown, quoted, as the display text. Entries are
        // joined by ", " followed by CR LF TAB, a folded continuation.
        const QString shown = name.isEmpty() ? headerWord(address, true) : headerWord(name, true);
        entries.append(shown + QStringLiteral(" <") + address + u'>');
    }
    return entries.join(QStringLiteral(", \r\n\t"));
}

QString MessageWriter::senderEntry() const
{
    const QString name = m_message.fromDisplayName.trimmed();
    return name.isEmpty() ? headerWord(addressOnly(m_message.from), true) : headerWord(name, true);
}

QByteArray MessageWriter::header() const
{
    const MailMessage &m = m_message;
    const QString from = addressOnly(m.from);
    QByteArray out;
    line(out, QStringLiteral("Message-ID: ") + messageId(m_now.toUTC(), m_messageIdHost));
    line(out, QStringLiteral("From: ") + senderEntry() + QStringLiteral(" <") + from + u'>');
    line(out, QStringLiteral("To: ") + addressList(m.to, m.toNames));
    if (!m.cc.isEmpty())
        line(out, QStringLiteral("Cc: ") + addressList(m.cc, m.ccNames));
    line(out, QStringLiteral("Subject: ") + headerWord(m.subject, false));
    if (!m.replyTo.trimmed().isEmpty())
        line(out, QStringLiteral("Reply-to: <") + addressOnly(m.replyTo) + u'>');
    line(out, QStringLiteral("Date: ") + dateValue(m_now));
    // Messages with uuencoded attachments carry no MIME headers at all.
    if (!m.isMime())
        return out;

    line(out, QStringLiteral("MIME-Version: 1.0"));
    if (m.priority != 3) {
        line(out, QStringLiteral("X-Priority: %1").arg(m.priority));
        // Priority 1 maps to High, 5 to Low, and any other value except 3 to Normal. Priority 3
        // writes neither priority header.
        const QString level = m.priority == 1 ? QStringLiteral("High") : m.priority == 5 ? QStringLiteral("Low") : QStringLiteral("Normal");
        line(out, QStringLiteral("X-MSMail-Priority: ") + level);
    }
    if (m.receipt)
        line(out, QStringLiteral("Disposition-Notification-To: ") + senderEntry() + QStringLiteral(" <") + from + u'>');
    if (!m.attachments.isEmpty()) {
        // Any embedded attachment makes the whole message multipart/related so that its cid:
        // references resolve. The empty lines and preamble separate the header from the first
        // part, whose own headers follow.
        line(out, m.hasEmbeddedFiles() ? QStringLiteral("Content-Type: multipart/related;") : QStringLiteral("Content-Type: multipart/mixed;"));
        line(out, QStringLiteral("\tboundary=\"") + m_boundary + u'"');
        line(out, QString());
        line(out, QStringLiteral("This is a multi-part message in MIME format."));
        line(out, QString());
        line(out, QStringLiteral("--") + m_boundary);
    }
    line(out, m.asHtml ? QStringLiteral("Content-Type: text/html;") : QStringLiteral("Content-Type: text/plain;"));
    line(out, QStringLiteral("\tcharset=\"") + m_bodyCharset + u'"');
    // 8bit is declared as soon as any character is above 126, whether the body is sent as Latin-1
    // or UTF-8.
    line(out, QStringLiteral("Content-Transfer-Encoding: ") + (MessageBody::needs8Bit(m.body) ? QStringLiteral("8bit") : QStringLiteral("7bit")));
    if (m.asHtml && !m.contentBase.isEmpty())
        line(out, QStringLiteral("Content-Base: \"") + m.contentBase + u'"');
    return out;
}

QByteArray MessageWriter::body() const
{
    // The leading CR LF ends the header block. With attachments, an extra CR LF comes before the
    // next boundary line.
    QByteArray out = "\r\n";
    out += encodeIn(m_message.body, m_bodyCharset);
    out += "\r\n";
    if (!m_message.attachments.isEmpty())
        out += "\r\n";
    return out;
}

QByteArray MessageWriter::attachmentStart(int index) const
{
    const MailAttachment &a = m_message.attachments.at(index);
    QByteArray out;
    if (!m_message.isMime()) {
        // Starts a uuencoded block with mode 600 and the file name; the data lines come from
        // encodeBlock().
        line(out, QStringLiteral("begin 600 ") + headerSafe(a.name));
        return out;
    }
    const bool plainName = isPlainAscii(headerSafe(a.name));
    line(out, QStringLiteral("--") + m_boundary);
    line(out, QStringLiteral("Content-Type: ") + ContentTypes::forFile(a.name) + u';');
    line(out, QStringLiteral("\tname=") + quotedParameter(a.name));
    line(out, QStringLiteral("Content-Transfer-Encoding: base64"));
    line(out, QStringLiteral("Content-Disposition: attachment;"));
    // Names that are not plain ASCII use the RFC 2231 filename* form, while name= stays quoted
    // either way.
    line(out, plainName ? QStringLiteral("\tfilename=") + quotedParameter(a.name)
                        : QStringLiteral("\tfilename*=") + extendedParameter(a.name));
    if (a.embedded && m_message.hasEmbeddedFiles())
        line(out, QStringLiteral("Content-ID: <") + headerSafe(a.name) + u'>');
    line(out, QString());
    return out;
}

QByteArray MessageWriter::encodeBlock(const QByteArray &block) const
{
    return m_message.isMime() ? base64Lines(block) : uuencodeLines(block);
}

QByteArray MessageWriter::attachmentEnd(int) const
{
    if (!m_message.isMime())
        return uuencodeTerminator() + QByteArrayLiteral("end\r\n");
    return QByteArrayLiteral("\r\n");
}

QByteArray MessageWriter::closing() const
{
    // Only MIME messages with attachments opened a boundary, so only they get the closing
    // delimiter.
    if (!m_message.isMime() || m_message.attachments.isEmpty())
        return {};
    return QStringLiteral("--%1--\r\n").arg(m_boundary).toLatin1();
}

bool MessageWriter::compose(QByteArray &out, QString *error) const
{
    out = header() + body();
    for (int i = 0; i < m_message.attachments.size(); ++i) {
        QFile f(m_message.attachments.at(i).path);
        // If a file cannot be opened, the method stops with out holding the text written so far
        // and error, when given, holding the file's error text.
        if (!f.open(QIODevice::ReadOnly)) {
            if (error)
                *error = f.errorString();
            return false;
        }
        out += attachmentStart(i);
        while (!f.atEnd())
            out += encodeBlock(f.read(blockSize()));
        out += attachmentEnd(i);
    }
    out += closing();
    return true;
}

} // namespace tess
