/*
 * Helpers for composing mail text. Line breaks are normalized to CR LF, and header text is
 * stripped of control characters. Non-ASCII header words become base64 encoded words, in
 * ISO-8859-1 when every character fits and in UTF-8 otherwise. Parameters come either quoted or as
 * percent-encoded UTF-8 with a charset prefix. Bodies are wrapped as base64 or uuencoded lines.
 */
#include "MailEncoding.h"

#include <QStringList>

namespace tess::MailEncoding {

namespace {
// 42 Latin-1 bytes encode to 56 base64 characters; with the 15-character prefix and the closing
// '?=', the word is 73 characters.
constexpr int WordCharacters = 42;
constexpr int Utf8WordBytes = 45; // keeps a UTF-8 word within 75 characters
} // namespace

QString normalizeLineBreaks(const QString &text)
{
    QString out;
    out.reserve(text.size() + text.size() / 40);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // CR LF, a lone CR and a lone LF each become one CR LF: 'a\r\nb\rc\n' gives
        // 'a\r\nb\r\nc\r\n'.
        if (c == u'\r') {
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            out += QLatin1String("\r\n");
        } else if (c == u'\n') {
            out += QLatin1String("\r\n");
        } else {
            out += c;
        }
    }
    return out;
}

QString headerSafe(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // Line breaks and tabs become spaces so the text stays on its header line; other control
        // characters and DEL are dropped.
        if (c == u'\r' || c == u'\n' || c == u'\t')
            out += u' ';
        else if (c.unicode() >= 32 && c.unicode() != 127)
            out += c;
    }
    return out;
}

bool isPlainAscii(const QString &text)
{
    for (const QChar c : text) {
        // Control characters and anything past '~' need encoding.
        if (c.unicode() < 32 || c.unicode() > 126)
            return false;
    }
    return true;
}

bool fitsLatin1(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() > 255)
            return false;
    }
    return true;
}

QString charsetFor(const QString &text)
{
    return fitsLatin1(text) ? QStringLiteral("iso-8859-1") : QStringLiteral("utf-8");
}

QByteArray encodeIn(const QString &text, const QString &charset)
{
    return charset == u"utf-8" ? text.toUtf8() : text.toLatin1();
}

QString headerWord(const QString &raw, bool quoteWhenPlain)
{
    const QString text = headerSafe(raw);
    if (isPlainAscii(text)) {
        if (!quoteWhenPlain)
            return text;
        QString escaped = text;
        escaped.replace(u'\\', QLatin1String("\\\\")).replace(u'"', QLatin1String("\\\""));
        return u'"' + escaped + u'"';
    }
    const bool latin1 = fitsLatin1(text);
    const QString prefix = latin1 ? QStringLiteral("=?ISO-8859-1?B?") : QStringLiteral("=?UTF-8?B?");
    QStringList words;
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype end = i;
        int bytes = 0;
        int chars = 0;
        // A word takes up to 42 characters. In UTF-8 it also stops before going over 45 bytes, but
        // it always takes at least one character, so the loop advances.
        while (end < text.size() && chars < WordCharacters) {
            // A surrogate pair is one character and is never split.
            const int width = text.at(end).isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
            const int cost = latin1 ? 1 : QStringView(text).mid(end, width).toUtf8().size();
            if (!latin1 && bytes + cost > Utf8WordBytes && chars > 0)
                break;
            bytes += cost;
            end += width;
            ++chars;
        }
        const QString piece = text.mid(i, end - i);
        const QByteArray bytesOfPiece = latin1 ? piece.toLatin1() : piece.toUtf8();
        words.append(prefix + QString::fromLatin1(bytesOfPiece.toBase64()) + QStringLiteral("?="));
        i = end;
    }
    // Words are joined by a folded header break: CR LF followed by a tab.
    return words.join(QStringLiteral("\r\n\t"));
}

QString quotedParameter(const QString &name)
{
    const QString safe = headerSafe(name);
    // A non-ASCII name becomes encoded words placed inside one quoted string, with the folds
    // replaced by spaces so the parameter stays on one line.
    if (!isPlainAscii(safe))
        return u'"' + headerWord(safe, false).replace(QLatin1String("\r\n\t"), QLatin1String(" ")) + u'"';
    return headerWord(safe, true);
}

QString extendedParameter(const QString &name)
{
    const QByteArray utf8 = headerSafe(name).toUtf8();
    QString out = QStringLiteral("UTF-8''");
    static const char hex[] = "0123456789ABCDEF";
    for (const char ch : utf8) {
        const uchar c = uchar(ch);
        // Letters, digits and '-', '.', '_', '~' pass as they are; every other byte becomes %XX.
        // For example, 'é' (UTF-8 C3 A9) gives %C3%A9.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            out += QChar(c);
        } else {
            out += u'%';
            out += QChar(hex[c >> 4]);
            out += QChar(hex[c & 15]);
        }
    }
    return out;
}

QByteArray base64Lines(const QByteArray &data)
{
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    out.reserve(b64.size() + b64.size() / 76 * 2 + 2);
    // 76 base64 characters per line, each line ended by CR LF, the last one included.
    for (qsizetype i = 0; i < b64.size(); i += 76) {
        out.append(b64.constData() + i, std::min<qsizetype>(76, b64.size() - i));
        out.append("\r\n", 2);
    }
    return out;
}

QByteArray uuencodeLines(const QByteArray &data)
{
    // Uuencode maps each 6-bit value v to the character v+32, except 0, which becomes a backquote
    // (96) instead of a space.
    auto put = [](int v) { return char(v == 0 ? 96 : v + 32); };
    QByteArray out;
    out.reserve(data.size() / 45 * 63 + 64);
    for (qsizetype at = 0; at < data.size(); at += 45) {
        const int n = int(std::min<qsizetype>(45, data.size() - at));
        // Each line starts with its byte count written as a character: 45 gives 'M'.
        out.append(put(n));
        // A short last group is padded with zero bytes, so that every group
        // has four characters and standard decoders read it.
        for (int g = 0; g < n; g += 3) {
            const uchar b0 = uchar(data[at + g]);
            const uchar b1 = g + 1 < n ? uchar(data[at + g + 1]) : 0;
            const uchar b2 = g + 2 < n ? uchar(data[at + g + 2]) : 0;
            // Each group of three bytes gives four 6-bit values.
            out.append(put(b0 >> 2));
            out.append(put(((b0 & 3) << 4) | (b1 >> 4)));
            out.append(put(((b1 & 15) << 2) | (b2 >> 6)));
            out.append(put(b2 & 63));
        }
        out.append("\r\n", 2);
    }
    return out;
}

} // namespace tess::MailEncoding
