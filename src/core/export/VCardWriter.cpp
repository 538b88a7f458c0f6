#include "VCardWriter.h"

#include <QStringList>

namespace tess {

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
    qsizetype start = 0;
    int limit = 75;
    while (line.size() - start > limit) {
        qsizetype cut = start + limit;
        // Never split a UTF-8 sequence: back up to its lead byte.
        while (cut > start && (uchar(line.at(cut)) & 0xC0) == 0x80)
            --cut;
        out += line.mid(start, cut - start) + "\r\n ";
        start = cut;
        limit = 74; // the continuation's leading blank counts
    }
    out += line.mid(start);
    return out;
}

QByteArray VCardWriter::card(const VCardContact &c)
{
    QList<QByteArray> lines;
    const auto add = [&](const QString &name, const QString &value) { lines << (name + QLatin1Char(':') + value).toUtf8(); };
    const auto addText = [&](const QString &name, const QString &value) {
        if (!value.isEmpty())
            add(name, escape(value));
    };
    const auto addAddress = [&](const QString &type, const ContactAddress &a) {
        if (a.isEmpty())
            return;
        add(QStringLiteral("ADR;TYPE=") + type, QStringList{QString(), QString(), escape(a.street), escape(a.city),
                                                            escape(a.state), escape(a.postalCode), escape(a.country)}
                                                    .join(QLatin1Char(';')));
    };
    lines << "BEGIN:VCARD" << "VERSION:4.0";
    QStringList full;
    for (const QString &p : {c.title, c.firstName, c.middleName, c.lastName}) {
        if (!p.isEmpty())
            full << p;
    }
    add(QStringLiteral("FN"), escape(full.isEmpty() ? c.companyName : full.join(QLatin1Char(' '))));
    add(QStringLiteral("N"), QStringList{escape(c.lastName), escape(c.firstName), escape(c.middleName), escape(c.title),
                                         QString()}
                                 .join(QLatin1Char(';')));
    if (!c.companyName.isEmpty() || !c.department.isEmpty())
        add(QStringLiteral("ORG"), escape(c.companyName) + (c.department.isEmpty() ? QString() : QLatin1Char(';') + escape(c.department)));
    addText(QStringLiteral("TITLE"), c.jobTitle);
    addAddress(QStringLiteral("home"), c.home);
    addAddress(QStringLiteral("work"), c.business);
    addText(QStringLiteral("TEL;TYPE=\"work,voice\""), c.businessPhone);
    addText(QStringLiteral("TEL;TYPE=\"work,voice\""), c.business2Phone);
    addText(QStringLiteral("TEL;TYPE=\"home,voice\""), c.homePhone);
    addText(QStringLiteral("TEL;TYPE=cell"), c.mobilePhone);
    addText(QStringLiteral("TEL;TYPE=\"work,fax\""), c.businessFax);
    addText(QStringLiteral("EMAIL"), c.email);
    addText(QStringLiteral("URL"), c.webPage);
    addText(QStringLiteral("URL;TYPE=work"), c.businessWebPage);
    if (c.birthday.isValid())
        add(QStringLiteral("BDAY"), c.birthday.toString(QStringLiteral("yyyyMMdd")));
    lines << "END:VCARD";
    QByteArray out;
    for (const QByteArray &l : lines)
        out += fold(l) + "\r\n";
    return out;
}

QByteArray VCardWriter::write(const QVector<VCardContact> &contacts)
{
    QByteArray out;
    for (const VCardContact &c : contacts)
        out += card(c);
    return out;
}

} // namespace tess
