/*
 * Small readers for order values: cutting off the first word, pulling a number out of surrounding
 * text, and stripping control characters before a value is mapped.
 */
#include "OrderText.h"

#include "core/data/FieldHelpers.h"

namespace tess::OrderText {

QString firstWord(const QString &text)
{
    const QString t = text.trimmed();
    // Only a space counts as a blank; a tab inside the text stays part of the first word.
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    return blank < 0 ? t : t.left(blank).trimmed();
}

QString afterFirstWord(const QString &text)
{
    const QString t = text.trimmed();
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    return blank < 0 ? QString() : t.mid(blank + 1).trimmed();
}

double numberAfterText(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype start = 0;
    // A minus sign before the first digit is skipped with the other text, so "-5" gives 5.
    while (start < t.size() && !t.at(start).isDigit())
        ++start;
    if (start == t.size())
        return 0;
    // Only characters that can belong to a number are candidates; of those,
    // the longest piece that reads as a number wins.
    qsizetype end = start;
    while (end < t.size() && (t.at(end).isDigit() || QStringLiteral(".,eE+-").contains(t.at(end))))
        ++end;
    // Example "12.5e,": candidates run from "12.5e," down, one character shorter each time, until
    // parseNumber accepts one.
    for (qsizetype len = end - start; len > 0; --len) {
        double value = 0;
        if (parseNumber(QVariant(t.mid(start, len)), &value))
            return value;
    }
    return 0;
}

QString cleanedValue(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        // Code points 0 to 30 go, among them tab, line feed and carriage return.
        if (c.unicode() > 30)
            out.append(c);
    }
    return out == QLatin1String("=20") ? QString() : out;
}

} // namespace tess::OrderText
