#include "VCardWriter.h"

#include <QDate>
#include <QStringEncoder>

#include <algorithm>

#include <utility>

namespace tess {

namespace {

// Folds `line` into `out`: at most 75 octets a line, continuation lines
// start with a blank, and no UTF-8 sequence is split. Returns the end.
char *foldInto(char *out, const char *data, qsizetype size)
{
    qsizetype start = 0;
    qsizetype limit = 75;
    while (size - start > limit) {
        qsizetype cut = start + limit;
        // Never split a UTF-8 sequence: back up to its lead byte.
        while (cut > start && (uchar(data[cut]) & 0xC0) == 0x80)
            --cut;
        out = std::copy(data + start, data + cut, out);
        *out++ = '\r';
        *out++ = '\n';
        *out++ = ' ';
        start = cut;
        limit = 74; // the continuation's leading blank counts
    }
    return std::copy(data + start, data + size, out);
}

// The most octets `text` can take escaped: a UTF-16 unit gives at most three
// octets of UTF-8 (a pair gives four), an escaped character two.
constexpr qsizetype kOctetsPerUnit = 3;

// One card, written straight into the export's buffer. Room for the whole
// card is made once (see `roomFor`), so each write is a pointer bump; a line
// past 75 octets is folded where it stands.
class CardLines
{
public:
    CardLines(QByteArray &out, qsizetype room) : m_out(out), m_old(out.size())
    {
        m_out.resize(m_old + room);
        m_p = m_out.data() + m_old;
    }
    ~CardLines() { m_out.resize(m_p - m_out.constData()); }
    CardLines(const CardLines &) = delete;
    CardLines &operator=(const CardLines &) = delete;

    void raw(const char *text)
    {
        while (*text)
            *m_p++ = *text++;
    }
    void begin(const char *name)
    {
        m_lineStart = m_p;
        raw(name);
        *m_p++ = ':';
    }
    // The characters to escape are ASCII; longer characters go through the
    // encoder, which also replaces lone surrogates.
    void text(QStringView value)
    {
        const char16_t *s = value.utf16();
        const char16_t *end = s + value.size();
        while (s != end) {
            const char16_t u = *s;
            if (u >= 0x80) {
                const char16_t *run = s;
                while (s != end && *s >= 0x80)
                    ++s;
                m_p = m_encoder.appendToBuffer(m_p, QStringView(run, s));
                continue;
            }
            ++s;
            switch (u) {
            case u'\\':
            case u',':
            case u';':
                *m_p++ = '\\';
                *m_p++ = char(u);
                break;
            case u'\n':
                *m_p++ = '\\';
                *m_p++ = 'n';
                break;
            case u'\r': break;
            default: *m_p++ = char(u);
            }
        }
    }
    void put(char c) { *m_p++ = c; }
    void end()
    {
        if (m_p - m_lineStart > 75) {
            m_fold.resize(0); // keeps its room
            m_fold.append(m_lineStart, m_p - m_lineStart);
            m_p = foldInto(m_lineStart, m_fold.constData(), m_fold.size());
        }
        *m_p++ = '\r';
        *m_p++ = '\n';
    }
    void line(const char *name, const QString &value)
    {
        if (value.isEmpty())
            return;
        begin(name);
        text(value);
        end();
    }
    void address(const char *name, const ContactAddress &a)
    {
        if (a.isEmpty())
            return;
        begin(name);
        put(';');
        for (const QString *part : {&a.street, &a.city, &a.state, &a.postalCode, &a.country}) {
            put(';');
            text(*part);
        }
        end();
    }
    // "yyyyMMdd".
    void basicDate(const QDate &date)
    {
        const int year = date.year();
        if (year < 1 || year > 9999) {
            const QByteArray digits = date.toString(QStringLiteral("yyyyMMdd")).toLatin1();
            m_p = std::copy(digits.cbegin(), digits.cend(), m_p);
            return;
        }
        for (int v : {year / 100, year % 100, date.month(), date.day()}) {
            *m_p++ = char('0' + v / 10);
            *m_p++ = char('0' + v % 10);
        }
    }

    // What a card can take at most: its names, separators and line ends,
    // every text escaped at its widest, and the folds.
    static qsizetype roomFor(const VCardContact &c)
    {
        qsizetype units = 0;
        for (const QString *p : {&c.title, &c.firstName, &c.middleName, &c.lastName, &c.suffix, &c.companyName, &c.department,
                                 &c.jobTitle, &c.businessPhone, &c.business2Phone, &c.homePhone, &c.mobilePhone,
                                 &c.businessFax, &c.email, &c.webPage, &c.businessWebPage})
            units += p->size();
        for (const ContactAddress *a : {&c.home, &c.business})
            units += a->street.size() + a->city.size() + a->state.size() + a->postalCode.size() + a->country.size();
        // FN repeats the name parts (or the company); a fold adds three
        // octets to at least 71.
        const qsizetype octets = 2 * units * kOctetsPerUnit + 512;
        return octets + octets / 20;
    }

private:
    QByteArray &m_out;
    qsizetype m_old;
    char *m_p = nullptr;
    char *m_lineStart = nullptr;
    QByteArray m_fold;
    QStringEncoder m_encoder{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
};

} // namespace

QString VCardWriter::escape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\\' || c == u',' || c == u';')
            out += QLatin1Char('\\') + c;
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c != u'\r')
            out += c;
    }
    return out;
}

QByteArray VCardWriter::fold(const QByteArray &line)
{
    // A fold adds three octets to at least 71 (74 less a split character).
    QByteArray out(line.size() + line.size() / 20 + 3, Qt::Uninitialized);
    out.resize(foldInto(out.data(), line.constData(), line.size()) - out.constData());
    return out;
}

void VCardWriter::appendCard(QByteArray &out, const VCardContact &c)
{
    CardLines lines(out, CardLines::roomFor(c));
    lines.raw("BEGIN:VCARD\r\nVERSION:4.0\r\n");
    lines.begin("FN");
    bool any = false;
    for (const QString *p : {&c.title, &c.firstName, &c.middleName, &c.lastName}) {
        if (p->isEmpty())
            continue;
        if (any)
            lines.put(' ');
        lines.text(*p);
        any = true;
    }
    if (!any)
        lines.text(c.companyName);
    lines.end();
    lines.begin("N");
    lines.text(c.lastName);
    for (const QString *p : {&c.firstName, &c.middleName, &c.title, &c.suffix}) {
        lines.put(';');
        lines.text(*p);
    }
    lines.end();
    if (!c.companyName.isEmpty() || !c.department.isEmpty()) {
        lines.begin("ORG");
        lines.text(c.companyName);
        if (!c.department.isEmpty()) {
            lines.put(';');
            lines.text(c.department);
        }
        lines.end();
    }
    lines.line("TITLE", c.jobTitle);
    lines.address("ADR;TYPE=home", c.home);
    lines.address("ADR;TYPE=work", c.business);
    lines.line("TEL;TYPE=\"work,voice\"", c.businessPhone);
    lines.line("TEL;TYPE=\"work,voice\"", c.business2Phone);
    lines.line("TEL;TYPE=\"home,voice\"", c.homePhone);
    lines.line("TEL;TYPE=cell", c.mobilePhone);
    lines.line("TEL;TYPE=\"work,fax\"", c.businessFax);
    lines.line("EMAIL", c.email);
    lines.line("URL", c.webPage);
    lines.line("URL;TYPE=work", c.businessWebPage);
    if (c.birthday.isValid()) {
        lines.begin("BDAY");
        lines.basicDate(c.birthday);
        lines.end();
    }
    lines.raw("END:VCARD\r\n");
}

QByteArray VCardWriter::card(const VCardContact &contact)
{
    QByteArray out;
    appendCard(out, contact);
    return out;
}

QByteArray VCardWriter::write(const QVector<VCardContact> &contacts)
{
    QByteArray out;
    for (const VCardContact &c : contacts)
        appendCard(out, c);
    return out;
}

} // namespace tess
