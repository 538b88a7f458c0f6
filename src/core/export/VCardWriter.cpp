#include "VCardWriter.h"

#include "Utf8Text.h"

#include <QDate>

#include <utility>

namespace tess {

namespace {

bool needsEscape(QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u',' || u == u';' || u == u'\n' || u == u'\r')
            return true;
    }
    return false;
}

void appendFolded(QByteArray &out, const QByteArray &line)
{
    const char *data = line.constData();
    qsizetype start = 0;
    qsizetype limit = 75;
    while (line.size() - start > limit) {
        qsizetype cut = start + limit;
        // Never split a UTF-8 sequence: back up to its lead byte.
        while (cut > start && (uchar(data[cut]) & 0xC0) == 0x80)
            --cut;
        out.append(data + start, cut - start);
        out += "\r\n ";
        start = cut;
        limit = 74; // the continuation's leading blank counts
    }
    out.append(data + start, line.size() - start);
}

// One card, line by line into a reused line buffer.
class CardLines
{
public:
    explicit CardLines(QByteArray &out) : m_out(out)
    {
        m_line.reserve(256);
        m_text.reserve(256);
    }

    void begin(const char *name)
    {
        m_line.resize(0); // keeps its room
        m_line += name;
        m_line += ':';
    }
    // Escaped on its UTF-8 bytes: the characters to escape are ASCII, and
    // no byte of a longer sequence is ASCII.
    void text(QStringView value)
    {
        if (!needsEscape(value)) {
            Utf8Text::append(m_line, value);
            return;
        }
        m_text.resize(0);
        Utf8Text::append(m_text, value);
        const qsizetype start = m_line.size();
        m_line.resize(start + 2 * m_text.size()); // room for every byte escaped
        char *p = m_line.data() + start;
        for (const char c : std::as_const(m_text)) {
            switch (c) {
            case '\\':
            case ',':
            case ';':
                *p++ = '\\';
                *p++ = c;
                break;
            case '\n':
                *p++ = '\\';
                *p++ = 'n';
                break;
            case '\r': break;
            default: *p++ = c;
            }
        }
        m_line.resize(p - m_line.constData());
    }
    void put(char c) { m_line += c; }
    void end()
    {
        appendFolded(m_out, m_line);
        m_out += "\r\n";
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
        const qsizetype start = m_line.size();
        Utf8Text::appendIsoDate(m_line, date);
        if (m_line.size() - start == 10) {
            m_line.remove(start + 7, 1);
            m_line.remove(start + 4, 1);
        } else {
            m_line.resize(start);
            m_line += date.toString(QStringLiteral("yyyyMMdd")).toLatin1();
        }
    }

private:
    QByteArray &m_out;
    QByteArray m_line;
    QByteArray m_text;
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
    QByteArray out;
    appendFolded(out, line);
    return out;
}

void VCardWriter::appendCard(QByteArray &out, const VCardContact &c)
{
    out += "BEGIN:VCARD\r\nVERSION:4.0\r\n";
    CardLines lines(out);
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
    for (const QString *p : {&c.firstName, &c.middleName, &c.title}) {
        lines.put(';');
        lines.text(*p);
    }
    lines.put(';');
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
    out += "END:VCARD\r\n";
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
