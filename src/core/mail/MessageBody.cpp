/*
 * Prepares the body text before MessageWriter encodes it. prepare() turns line breaks into CR LF
 * and splits lines that exceed the octet limit, measured in the charset the body will later be
 * sent in. needs8Bit() chooses the transfer encoding. markEmbeddedFiles() rewrites HTML references
 * so that attachments travel as related parts. prepare() makes its UTF-8 decision with the same
 * Latin-1 test that MailEncoding::charsetFor uses, so the octets it measures match the octets
 * sent.
 */
#include "MessageBody.h"

#include "MailEncoding.h"
#include "MailMessage.h"

namespace tess::MessageBody {

namespace {

// Number of characters of line, from its start, that fit in limit octets.
qsizetype fittingPrefix(QStringView line, bool utf8)
{
    if (!utf8)
        return std::min<qsizetype>(line.size(), MaxLineOctets);
    int octets = 0;
    qsizetype i = 0;
    while (i < line.size()) {
        const char32_t c = line.at(i).unicode();
        const bool pair = line.at(i).isHighSurrogate() && i + 1 < line.size();
        // Each code point costs its UTF-8 octet count. A high surrogate with a following unit
        // costs 4 and consumes both units. Example: 997 ASCII characters followed by "é" would
        // reach 999 octets, so the prefix stops at 997.
        const int cost = pair ? 4 : c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        if (octets + cost > MaxLineOctets)
            break;
        octets += cost;
        i += pair ? 2 : 1;
    }
    return i;
}

} // namespace

QString prepare(const QString &text)
{
    const QString normal = MailEncoding::normalizeLineBreaks(text);
    const bool utf8 = !MailEncoding::fitsLatin1(normal);
    QStringList out;
    const QStringList lines = normal.split(QStringLiteral("\r\n"));
    for (const QString &whole : lines) {
        QStringView line(whole);
        while (true) {
            const qsizetype fit = fittingPrefix(line, utf8);
            if (fit >= line.size())
                break;
            // A blank at index 0 gives no useful split, so the hard cut at the limit is used
            // instead. Example: a 1200-octet line whose last fitting blank is at 500 gives a first
            // piece of 501 characters.
            qsizetype cut = line.left(fit).lastIndexOf(u' ');
            cut = cut > 0 ? cut + 1 : fit; // the blank stays on the first piece
            out.append(line.left(cut).toString());
            line = line.mid(cut);
        }
        out.append(line.toString());
    }
    return out.join(QLatin1String("\r\n"));
}

bool needs8Bit(const QString &preparedText)
{
    for (const QChar c : preparedText) {
        if (c.unicode() > 126)
            return true;
    }
    return false;
}

QString normalizeContentBase(const QString &base)
{
    if (base.isEmpty())
        return base;
    QString out = MailEncoding::headerSafe(base);
    out.replace(u'\\', u'/');
    if (!out.contains(QLatin1String("http://"), Qt::CaseInsensitive))
        out.prepend(QLatin1String("http://"));
    if (!out.endsWith(u'/'))
        out += u'/';
    return out;
}

bool markEmbeddedFiles(QString &html, QList<MailAttachment> &attachments)
{
    bool any = false;
    for (MailAttachment &a : attachments) {
        if (a.name.isEmpty())
            continue;
        const QString cid = QLatin1String("cid:") + a.name;
        qsizetype from = 0;
        while (true) {
            const qsizetype pos = html.indexOf(a.name, from, Qt::CaseInsensitive);
            if (pos < 0)
                break;
            from = pos + a.name.size();
            // A match counts as inside a tag only when a "<" precedes it with no ">" in between
            // and some ">" follows it.
            const qsizetype open = html.lastIndexOf(u'<', pos);
            const qsizetype lastClose = pos > 0 ? html.lastIndexOf(u'>', pos - 1) : -1;
            if (open < 0 || lastClose > open || html.indexOf(u'>', pos) < 0)
                continue; // not inside a tag
            const qsizetype equals = html.lastIndexOf(u'=', pos);
            if (equals < open)
                continue;
            // The value starts after the first quote between "=" and the name, or right after "="
            // if there is none. Any path before the name is replaced too, so src="pics/logo.png"
            // becomes src="cid:logo.png".
            qsizetype start = equals + 1;
            for (qsizetype q = equals + 1; q < pos; ++q) {
                if (html.at(q) == u'"' || html.at(q) == u'\'') {
                    start = q + 1;
                    break;
                }
            }
            if (QStringView(html).mid(start, pos - start) == QLatin1String("cid:"))
                continue; // already rewritten
            html.replace(start, from - start, cid);
            from = start + cid.size();
            a.embedded = true;
            any = true;
        }
    }
    return any;
}

} // namespace tess::MessageBody
