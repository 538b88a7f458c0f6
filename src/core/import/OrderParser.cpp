/*
 * Turns the text of an order message into an OrderData in two passes. parseLines cuts the text
 * into key/value pairs with the delimiter that chooseDelimiter picks. apply then looks each
 * mapping row's source key up among those pairs and hands the cleaned value to applyCode, whose
 * numeric code decides which field is set and how the value is split. The anonymous helpers do the
 * splitting: names into first, middle and last, a joined address into street, city, state, zip and
 * country, and a product line into quantity, name and price. The pairs list is the only thing the
 * two passes share, and apply needs it complete before it runs.
 */
#include "OrderParser.h"

#include "NameWords.h"
#include "OrderText.h"

#include "core/data/FieldHelpers.h"

#include <QStringList>

namespace tess::OrderParser {

namespace {

// Joiner for the lines that multi-line mode gathers under one key; applyAddressLine later splits
// on it, so both must use this same string.
const QString kJoin = QStringLiteral(" ~ ");

void appendTo(QString &value, const QString &more)
{
    // The first piece goes in alone, so the value never starts with the joiner: "" then "a" then
    // "b" gives "a ~ b".
    value = value.isEmpty() ? more : value + kJoin + more;
}

// "First Middle Last Last2": one word is the last name, two are first and
// last, more are first, middle and the rest as last name.
OrderPerson splitFirstMiddleLast(const QString &value)
{
    const NameParts n = nameFromWords(value.split(QLatin1Char(' '), Qt::SkipEmptyParts));
    return {n.first, n.middle, n.last};
}

// "Last First Names": the first word is the last name, the rest the first.
void splitLastFirst(const QString &value, OrderPerson &p)
{
    // A blank value returns before touching p, so names set by earlier rows stay; the middle name
    // is never changed here.
    const QString t = value.trimmed();
    if (t.isEmpty())
        return;
    p.last = OrderText::firstWord(t);
    p.first = OrderText::afterFirstWord(t);
}

// Copies all three names, so an empty middle from the split clears a middle set by an earlier
// mapping row.
void setNames(OrderPerson &p, const OrderPerson &from)
{
    p.first = from.first;
    p.middle = from.middle;
    p.last = from.last;
}

void applyAddressLine(OrderData &d, const QString &value)
{
    // Only a value gathered from several lines holds the joiner; a single-line value leaves every
    // address field as it was.
    if (!value.contains(kJoin))
        return;
    const QStringList parts = value.split(kJoin);
    d.address1 = parts.value(0);
    const QString cityLine = parts.value(1);
    // Searching from index 1 means a comma in the first position does not end the city. Example:
    // "Street 1 ~ Town, ST 12345 ~ Land" gives address1 "Street 1", city "Town", state "ST", zip
    // "12345" and country "Land".
    const qsizetype comma = cityLine.indexOf(QLatin1Char(','), 1);
    if (comma > 0) {
        d.city = cityLine.left(comma).trimmed();
        const QString rest = cityLine.mid(comma + 1);
        d.state = OrderText::firstWord(rest);
        d.zip = OrderText::afterFirstWord(rest);
    } else {
        d.city = cityLine.trimmed();
    }
    // A third piece is the country; any pieces after it are ignored.
    if (parts.size() > 2)
        d.country = parts.value(2);
}

void applyProductLine(OrderData &d, const QString &value)
{
    // Example "(3) - Blue Mug: USD 12.50": the parentheses give quantity 3, the text between the
    // first dash and the first colon gives "Blue Mug", and the text after the colon gives price
    // 12.5. Each part is set only when its marks are found in that order, so a missing mark leaves
    // that field untouched.
    const qsizetype open = value.indexOf(QLatin1Char('('));
    const qsizetype close = value.indexOf(QLatin1Char(')'));
    if (open >= 0 && close > open)
        d.quantity = numberOrZero(value.mid(open + 1, close - open - 1));
    const qsizetype dash = value.indexOf(QLatin1Char('-'));
    const qsizetype colon = value.indexOf(QLatin1Char(':'));
    if (dash >= 0 && colon > dash)
        d.productName = value.mid(dash + 1, colon - dash - 1).trimmed();
    if (colon >= 0)
        d.price = OrderText::numberAfterText(value.mid(colon + 1));
}

void applyCode(OrderData &d, int code, const QString &v)
{
    // Codes with no case, including 0, change nothing. Code 7 sets the sender's first name, 72 the
    // last, 73 splits "First Middle Last" and 74 reads "Last First"; 8, 82, 83 and 84 do the same
    // for the recipient.
    switch (code) {
    case 1: d.documentName = v; break;
    case 2: d.subject = v; break;
    case 3: d.dateCreate = dateOrToday(v); break;
    case 4: d.fromCompany = v; break;
    case 5: d.toCompany = v; break;
    case 6: d.title = v; break;
    case 7: d.from.first = v; break;
    case 72: d.from.last = v; break;
    case 73: setNames(d.from, splitFirstMiddleLast(v)); break;
    case 74: splitLastFirst(v, d.from); break;
    case 8: d.to.first = v; break;
    case 82: d.to.last = v; break;
    case 83: setNames(d.to, splitFirstMiddleLast(v)); break;
    case 84: splitLastFirst(v, d.to); break;
    case 9: d.email = v; break;
    case 10: d.address1 = v; break;
    case 11: d.address2 = v; break;
    case 12: d.address3 = v; break;
    case 13: d.city = v; break;
    case 14: d.state = v; break;
    case 15: d.country = v; break;
    case 16: d.zip = v; break;
    case 17: d.phone1 = v; break;
    case 18: d.phone2 = v; break;
    case 19: d.productName = v.trimmed(); break;
    case 20: d.quantity = numberOrZero(v); break;
    case 21: d.price = numberOrZero(v); break;
    case 22: d.total = numberOrZero(v); break;
    case 23: d.productId = v.trimmed(); break;
    case 24: d.estQuantity = numberOrZero(v); break;
    // Example "3 Blue Mug": quantity 3 and product name "Blue Mug".
    case 25:
        d.quantity = numberOrZero(OrderText::firstWord(v));
        d.productName = OrderText::afterFirstWord(v);
        break;
    // Codes 26 and 27 read only the leading word ("12.50 USD" gives 12.5), while 28 and 29 skip
    // any text before the first digit ("USD 12.50" gives 12.5).
    case 26: d.price = numberOrZero(OrderText::firstWord(v)); break;
    case 27: d.total = numberOrZero(OrderText::firstWord(v)); break;
    case 28: d.price = OrderText::numberAfterText(v); break;
    case 29: d.total = OrderText::numberAfterText(v); break;
    case 30: applyAddressLine(d, v); break;
    case 31: applyProductLine(d, v); break;
    default: break;
    }
}

} // namespace

// The longer delimiter is tried first, because the shorter one may be part of it: with ":" and ":
// ", a text holding ": " at index 4 or later is cut at ": ", otherwise at ":". A text without the
// longer one (indexOf gives -1) also falls to the shorter. An empty alternative makes both
// candidates the delimiter itself.
QString chooseDelimiter(const QString &text, const QString &delimiter, const QString &alternative)
{
    const QString alt = alternative.isEmpty() ? delimiter : alternative;
    const bool altLonger = alt.size() > delimiter.size();
    const QString d1 = altLonger ? alt : delimiter;
    const QString d2 = altLonger ? delimiter : alt;
    // Positions counted from 1: "greater than 4" is index 4 or later.
    return !d1.isEmpty() && text.indexOf(d1) >= 4 ? d1 : d2;
}

OrderPairs parseLines(const QString &text, const QString &delimiter, bool emetrix)
{
    OrderPairs pairs;
    // An empty delimiter would be found at index 0 of every line, so no pairs are made at all.
    if (delimiter.isEmpty())
        return pairs;
    // Index in pairs of the last key that came with an empty value, which later lines in
    // multi-line mode continue; -1 means none is open.
    int pending = -1;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        // Lines are split at '\n' only, so the '\r' of CRLF text is removed here before keys and
        // values are cut.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const qsizetype at = line.indexOf(delimiter);
        if (at < 0) {
            // Outside multi-line mode, with no open key, or when blank, such a line is dropped.
            if (emetrix && pending >= 0 && !line.trimmed().isEmpty())
                appendTo(pairs[pending].second, line.trimmed());
            continue;
        }
        const QString key = line.left(at).trimmed();
        const QString value = line.mid(at + delimiter.size()).trimmed();
        // The lines under "Order details" are the order's items: each is
        // collected there and is also a pair of its own.
        const bool detailLine = emetrix && pending >= 0 && pairs[pending].first == u"Order details";
        if (detailLine)
            appendTo(pairs[pending].second, line.trimmed());
        // Every line holding the delimiter becomes a pair, even with an empty key, so the list
        // keeps the text's order and may hold one key several times.
        pairs.append({key, value});
        // A key with an empty value opens a new continuation, a detail line keeps "Order details"
        // open, and any other line with a value closes it. Example: "Order details:" then "Mug -
        // Blue: 12" gives the pairs ("Order details", "Mug - Blue: 12") and ("Mug - Blue", "12").
        if (!key.isEmpty() && value.isEmpty())
            pending = int(pairs.size()) - 1;
        else if (!detailLine)
            pending = -1;
    }
    return pairs;
}

OrderData apply(const OrderPairs &pairs, const QVector<OrderMapping> &mapping)
{
    OrderData d;
    // Mapping rows are the outer loop, so for one field the last matching row wins and, within a
    // row, the last matching pair.
    for (const OrderMapping &row : mapping) {
        for (const auto &pair : pairs) {
            if (pair.first == row.sourceKey)
                applyCode(d, row.code, OrderText::cleanedValue(pair.second));
        }
    }
    // Names are capitalized only after every row ran, so values from all name codes are treated
    // alike; middle names stay as mapped.
    for (OrderPerson *p : {&d.from, &d.to}) {
        p->first = capitalized(p->first);
        p->last = capitalized(p->last);
    }
    // Example: total 30, quantity 4 and no price give 7.5. A quantity of 0 skips this, so the
    // division never runs on zero; a price mapped as 0 counts as missing.
    if (d.quantity != 0 && d.price == 0)
        d.price = d.total / d.quantity;
    return d;
}

} // namespace tess::OrderParser
