/*
 * Reads vCard text into contacts. The bytes are first unfolded into logical lines, and each line
 * is parsed into a property name, its types, a preferred flag and its value. read walks the
 * properties as a small state machine between BEGIN:VCARD and END, filling one VCardContact at a
 * time. Values stay escaped until the branch that uses them splits them with splitUnescaped and
 * then unescapes each piece, so escaped separators never cut a value. Cards without any name or
 * company, and cards without an END, become problems in the result instead of contacts.
 */
#include "VCardReader.h"

#include "AddressLines.h"
#include "LenientLines.h"
#include "NameWords.h"
#include "ReadWholeFile.h"

#include <QFile>
#include <QSet>
#include <QStringList>

namespace tess {

namespace {

// One content line after parsing; the value keeps its backslash escapes so that splitUnescaped can
// still tell separators from escaped ones.
struct Property {
    QString name;         // upper case, without group
    QSet<QString> types;  // lower case
    QString value;        // still escaped
    bool pref = false;
};

QByteArray decodeQuotedPrintable(const QByteArray &in)
{
    QByteArray out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in.at(i);
        // "=" followed by two hex digits becomes the byte they spell; an "=" with fewer than two
        // characters after it, or followed by non-hex ones, is kept as it is.
        if (c == '=' && i + 2 < in.size()) {
            bool ok = false;
            const int v = in.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out.append(char(v));
                i += 2;
                continue;
            }
        }
        out.append(c);
    }
    return out;
}

// Lines with folding undone; a quoted-printable value continues after a
// soft line break ("=" at the end of the line).
QStringList unfoldedLines(const QByteArray &data)
{
    // Lines are joined as bytes, so a UTF-8 character cut by a fold is whole again before it is
    // decoded.
    QList<QByteArray> raw = withoutBlankLinesInFolds(data).split('\n');
    QList<QByteArray> lines;
    for (QByteArray line : raw) {
        if (line.endsWith('\r'))
            line.chop(1);
        // A continuation line loses only its first blank, the one the fold added.
        if (!lines.isEmpty() && (line.startsWith(' ') || line.startsWith('\t'))) {
            lines.last().append(line.mid(1));
            continue;
        }
        // The soft break counts only on a line whose text mentions QUOTED-PRINTABLE; its "=" goes
        // and the next line is appended whole.
        if (!lines.isEmpty() && lines.last().endsWith('=') && lines.last().toUpper().contains("QUOTED-PRINTABLE")) {
            lines.last().chop(1);
            lines.last().append(line);
            continue;
        }
        lines.append(line);
    }
    QStringList out;
    out.reserve(lines.size());
    for (const QByteArray &l : lines)
        out << QString::fromUtf8(l);
    return out;
}

bool parseProperty(const QString &line, Property *p)
{
    // The name and parameters end at the first colon outside quotes.
    bool quoted = false;
    qsizetype colon = -1;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == u'"')
            quoted = !quoted;
        else if (c == u':' && !quoted) {
            colon = i;
            break;
        }
    }
    // A colon at index 0, or none outside quotes, means there is no name, and the line is ignored.
    if (colon <= 0)
        return false;
    const QStringList head = line.left(colon).split(QLatin1Char(';'));
    QString name = head.first().trimmed().toUpper();
    // A group prefix goes: "ITEM1.TEL" becomes "TEL".
    name = name.section(QLatin1Char('.'), -1);
    p->name = name;
    p->types.clear();
    p->pref = false;
    bool qp = false;
    for (qsizetype i = 1; i < head.size(); ++i) {
        const QString param = head[i].trimmed();
        const qsizetype eq = param.indexOf(QLatin1Char('='));
        // A parameter without "=" is read as a type, so "TEL;WORK;VOICE:" and
        // "TEL;TYPE=work,voice:" give the same types.
        const QString key = eq < 0 ? QStringLiteral("TYPE") : param.left(eq).trimmed().toUpper();
        QString value = eq < 0 ? param : param.mid(eq + 1).trimmed();
        value.remove(QLatin1Char('"'));
        if (key == u"TYPE") {
            for (const QString &t : value.split(QLatin1Char(','), Qt::SkipEmptyParts))
                p->types.insert(t.trimmed().toLower());
        } else if (key == u"PREF") {
            p->pref = true;
        } else if (key == u"ENCODING" && value.compare(QLatin1String("QUOTED-PRINTABLE"), Qt::CaseInsensitive) == 0) {
            qp = true;
        }
    }
    // Both a PREF parameter and "pref" among the types mark the property as preferred.
    if (p->types.contains(QStringLiteral("pref")))
        p->pref = true;
    p->value = line.mid(colon + 1);
    // Decoding goes through UTF-8 both ways, so the result is the decoded bytes read as UTF-8.
    if (qp)
        p->value = QString::fromUtf8(decodeQuotedPrintable(p->value.toUtf8()));
    return true;
}

ContactAddress addressOf(const QString &value)
{
    // Example "PO 5;;Street 1;Town;ST;12345;Land": the street lines are "PO 5" and "Street 1",
    // then city "Town", state "ST", code "12345" and country "Land".
    const QStringList parts = VCardReader::splitUnescaped(value, QLatin1Char(';'));
    const auto part = [&](int i) { return VCardReader::unescape(parts.value(i)).trimmed(); };
    ContactAddress a;
    // post office box; extended address; street; locality; region; code; country
    QStringList street;
    // The box and the extended address come before the street, and only when they are not empty.
    for (int i : {0, 1}) {
        if (!part(i).isEmpty())
            street << part(i);
    }
    // The street's own lines keep their places: an empty line between two
    // stays, so each line comes back into its own column.
    for (const QString &line : VCardReader::unescape(parts.value(2)).remove(QLatin1Char('\r')).split(QLatin1Char('\n')))
        street << line.trimmed();
    a.street = AddressLines::join(street);
    a.city = part(3);
    a.state = part(4);
    a.postalCode = part(5);
    a.country = part(6);
    return a;
}

// A phone number is kept in the first free field its types fit.
void takePhone(VCardContact &c, const Property &p)
{
    // "tel:" is removed wherever it appears, so a tel URI value gives the bare number.
    const QString number = VCardReader::unescape(p.value).trimmed().remove(QStringLiteral("tel:"));
    if (number.isEmpty())
        return;
    const bool work = p.types.contains(QStringLiteral("work"));
    const bool home = p.types.contains(QStringLiteral("home"));
    QString *slot = nullptr;
    // Fax and cell are checked before home and work, so a work fax goes to the fax field.
    if (p.types.contains(QStringLiteral("fax")))
        slot = c.businessFax.isEmpty() ? &c.businessFax : nullptr;
    else if (p.types.contains(QStringLiteral("cell")))
        slot = c.mobilePhone.isEmpty() ? &c.mobilePhone : nullptr;
    else if (home)
        slot = c.homePhone.isEmpty() ? &c.homePhone : nullptr;
    else if (work || p.types.isEmpty() || p.types.contains(QStringLiteral("voice")))
        slot = c.businessPhone.isEmpty() ? &c.businessPhone : (c.business2Phone.isEmpty() ? &c.business2Phone : nullptr);
    // A number that found no free field, or whose types none of the branches knows, falls back to
    // the home phone while that is free, unless it is a work number; otherwise it is dropped.
    // Example: a second cell number, with the mobile field taken, lands in the home phone.
    if (!slot && c.homePhone.isEmpty() && !work)
        slot = &c.homePhone;
    if (slot)
        *slot = number;
}

// Called only when the card's N property gave neither a first nor a last name.
void fillNamesFromFullName(VCardContact &c)
{
    const NameParts n = nameFromWords(c.fullName.split(QLatin1Char(' '), Qt::SkipEmptyParts));
    c.firstName = n.first;
    c.middleName = n.middle;
    c.lastName = n.last;
}

} // namespace

QString VCardReader::unescape(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A backslash before n or N gives a newline, before anything else that character itself
        // ("\," gives ","), and a backslash at the very end stays.
        if (c == u'\\' && i + 1 < value.size()) {
            const QChar n = value.at(++i);
            out.append(n == u'n' || n == u'N' ? QChar(u'\n') : n);
        } else {
            out.append(c);
        }
    }
    return out;
}

QStringList VCardReader::splitUnescaped(const QString &value, QChar separator)
{
    QStringList parts;
    QString current;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // The escape pair stays in the piece for unescape to handle later: "a\;b;c" gives "a\;b"
        // and "c". An empty value gives one empty piece.
        if (c == u'\\' && i + 1 < value.size()) {
            current.append(c);
            current.append(value.at(++i));
        } else if (c == separator) {
            parts << current;
            current.clear();
        } else {
            current.append(c);
        }
    }
    parts << current;
    return parts;
}

QDate VCardReader::parseDate(const QString &value)
{
    // A yyyy-MM-dd value followed by a time is cut to its first ten characters; the basic form
    // yyyyMMdd is tried when that fails, and a value fitting neither gives an invalid date.
    const QString v = value.trimmed().left(10);
    QDate d = QDate::fromString(v, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        d = QDate::fromString(value.trimmed().left(8), QStringLiteral("yyyyMMdd"));
    return d;
}

VCardReader::Result VCardReader::read(const QByteArray &data)
{
    Result result;
    const QStringList lines = unfoldedLines(data);
    bool inCard = false;
    VCardContact c;
    bool hasName = false;
    bool prefEmail = false;
    int cardNumber = 0;
    for (const QString &line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        Property p;
        if (!parseProperty(line, &p))
            continue;
        // A BEGIN while a card is open reports the open card and starts over, so that card's
        // properties are lost.
        if (p.name == u"BEGIN" && p.value.trimmed().compare(QLatin1String("VCARD"), Qt::CaseInsensitive) == 0) {
            if (inCard)
                result.problems << QStringLiteral("card %1: no END:VCARD").arg(cardNumber);
            inCard = true;
            ++cardNumber;
            c = VCardContact();
            hasName = false;
            prefEmail = false;
            continue;
        }
        // Properties outside a card are ignored.
        if (!inCard)
            continue;
        // Any END property closes the card, whatever its value.
        if (p.name == u"END") {
            inCard = false;
            // The full name fills the names only when N gave neither a first nor a last name, so N
            // wins when both are present.
            if (!hasName && !c.fullName.isEmpty())
                fillNamesFromFullName(c);
            if (c.firstName.isEmpty() && c.lastName.isEmpty() && c.companyName.isEmpty())
                result.problems << QStringLiteral("card %1: no name").arg(cardNumber);
            else
                result.contacts.append(c);
            continue;
        }
        if (p.name == u"N") {
            const QStringList n = splitUnescaped(p.value, QLatin1Char(';'));
            // Several values of one component, separated by commas, become one string joined with
            // spaces.
            const auto part = [&](int i) { return unescape(splitUnescaped(n.value(i), QLatin1Char(',')).join(QLatin1Char(' '))).trimmed(); };
            c.lastName = part(0);
            c.firstName = part(1);
            c.middleName = part(2);
            c.title = part(3);
            c.suffix = part(4);
            // hasName looks at first and last name only; middle name, title and suffix do not
            // count.
            hasName = !c.lastName.isEmpty() || !c.firstName.isEmpty();
        } else if (p.name == u"FN") {
            c.fullName = unescape(p.value).trimmed();
        } else if (p.name == u"ORG") {
            const QStringList org = splitUnescaped(p.value, QLatin1Char(';'));
            c.companyName = unescape(org.value(0)).trimmed();
            c.department = unescape(org.value(1)).trimmed();
        } else if (p.name == u"TITLE") {
            c.jobTitle = unescape(p.value).trimmed();
        } else if (p.name == u"ADR") {
            const ContactAddress a = addressOf(p.value);
            // The first work address becomes the business address and the first of any other types
            // the home address; later ones of either kind are dropped.
            if (p.types.contains(QStringLiteral("work"))) {
                if (c.business.isEmpty())
                    c.business = a;
            } else if (c.home.isEmpty()) {
                c.home = a;
            }
        } else if (p.name == u"TEL") {
            takePhone(c, p);
        } else if (p.name == u"EMAIL") {
            const QString e = unescape(p.value).trimmed().remove(QStringLiteral("mailto:"));
            // The first address is kept until a preferred one comes, and only the first preferred
            // one replaces it: "a", then PREF "b", then PREF "c" keeps "b".
            if (!e.isEmpty() && (c.email.isEmpty() || (p.pref && !prefEmail))) {
                c.email = e;
                prefEmail = p.pref;
            }
        } else if (p.name == u"URL") {
            const QString url = unescape(p.value).trimmed();
            // A work URL goes to the business page while that is empty, otherwise to the plain web
            // page if that is free.
            if (p.types.contains(QStringLiteral("work")) && c.businessWebPage.isEmpty())
                c.businessWebPage = url;
            else if (c.webPage.isEmpty())
                c.webPage = url;
        } else if (p.name == u"BDAY") {
            // A later BDAY overwrites an earlier one, even when it gives an invalid date.
            c.birthday = parseDate(unescape(p.value));
        }
    }
    // A card still open at the end of the data is reported but not added.
    if (inCard)
        result.problems << QStringLiteral("card %1: no END:VCARD").arg(cardNumber);
    return result;
}

// A file that cannot be opened gives a result with no contacts and one problem naming the path.
VCardReader::Result VCardReader::readFile(const QString &path) { return readWholeFile<Result>(path, &read); }

} // namespace tess
