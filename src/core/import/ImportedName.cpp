/*
 * Splits a sender or addressee text into its address and a name part, then turns that part into
 * first, middle and last names through `nameFromWords`, or keeps it whole as a company name. Both
 * parsers share `namePart`.
 */
#include "ImportedName.h"

#include "NameWords.h"

#include "core/mail/EmailAddressIn.h"

#include <QStringList>

namespace tess::ImportedNameParser {

namespace {

// The text that holds the name: the quoted part; nothing (the address
// alone) with a single quote; else the text with its address left out.
QString namePart(const QString &text, const QString &address, bool *addressOnly)
{
    *addressOnly = false;
    // With no address found, the whole text is the name part.
    if (address.isEmpty())
        return text.trimmed();
    const qsizetype open = text.indexOf(QLatin1Char('"'));
    const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char('"'), open + 1);
    if (open >= 0 && close > open)
        return text.mid(open + 1, close - open - 1).trimmed();
    if (open >= 0) {
        *addressOnly = true;
        return {};
    }
    QString rest = text;
    // The bracketed address goes first, then a bare copy, then stray brackets: "First Last
    // <address>" leaves "First Last".
    rest.replace(QLatin1Char('<') + address + QLatin1Char('>'), QString());
    rest.replace(address, QString());
    rest.remove(QLatin1Char('<'));
    rest.remove(QLatin1Char('>'));
    return rest.trimmed();
}

} // namespace

ImportedPersonName parsePersonName(const QString &text)
{
    ImportedPersonName out;
    out.address = emailAddressIn(text);
    bool addressOnly = false;
    const QString part = namePart(text, out.address, &addressOnly);
    // A lone double quote or an empty name part returns only the address.
    if (addressOnly || part.isEmpty())
        return out;
    // A blank wins over "_", and "_" over ","; "first_last" splits at the underscore.
    QChar separator = QLatin1Char(',');
    if (part.contains(QLatin1Char(' ')))
        separator = QLatin1Char(' ');
    else if (part.contains(QLatin1Char('_')))
        separator = QLatin1Char('_');
    const QStringList pieces = part.split(separator, Qt::SkipEmptyParts);
    // Every piece but a middle name starts with a capital letter.
    QStringList words = pieces;
    for (qsizetype i = 0; i < words.size(); ++i) {
        // With three or more words the second keeps its case as written; every other word is
        // capitalised.
        if (i != 1 || words.size() < 3)
            words[i] = capitalized(words[i]);
    }
    const NameParts n = nameFromWords(words);
    out.first = n.first;
    out.middle = n.middle;
    out.last = n.last;
    return out;
}

ImportedCompanyName parseCompanyName(const QString &text)
{
    ImportedCompanyName out;
    out.address = emailAddressIn(text);
    bool addressOnly = false;
    out.name = namePart(text, out.address, &addressOnly);
    return out;
}

bool namesCompany(const QString &text)
{
    // The match is case-sensitive and may fall anywhere in the text.
    return text.contains(QLatin1String("Limited")) || text.contains(QLatin1String("Inc."));
}

} // namespace tess::ImportedNameParser
