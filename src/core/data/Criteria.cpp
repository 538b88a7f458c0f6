/*
 * Parses a criteria text into a tree of nodes and matches rows against it. lex splits the text
 * into tokens that always end with one End token. Parser walks those tokens by recursive descent:
 * OR over AND over NOT, parenthesis or comparison. It resolves each field through the caller's
 * lookup and converts each value to that field's type while parsing. evaluate then walks the
 * shared, read-only tree for each row without parsing again, and malformed text or values are
 * thrown as DataError from parse.
 */
#include "Criteria.h"

#include "ColumnTypes.h"
#include "FieldHelpers.h"
#include "SqlDialect.h"

#include <vector>

namespace tess {

// And and Or keep their operands in children, and Not keeps exactly one; Compare uses column and
// op with value, or with pattern for LIKE. Compare is the default kind, so parseComparison sets
// only its fields.
struct Criteria::Node {
    enum Kind { And, Or, Not, Compare } kind = Compare;
    enum Op { Eq, Ne, Lt, Gt, Le, Ge, Like, NotLike, IsNull, IsNotNull } op = Eq;
    std::vector<Node> children;
    int column = -1;
    int type = FieldType::Text;
    QVariant value;
    QString pattern; // case-folded LIKE pattern, '*' turned into '%'
};

namespace {

struct Tok {
    enum Kind { Word, Name, String, Date, Op, Open, Close, End } kind;
    QString text;
};

// Always throws BadCriteria, with the whole criteria text and the reason in the message;
// [[noreturn]] lets callers use it to end a branch.
[[noreturn]] void bad(const QString &criteria, const QString &why)
{
    throw DataError(DataErrorCode::BadCriteria,
                    QStringLiteral("Arguments are of the wrong type, are out of acceptable range, or are in conflict "
                                   "with one another (criteria \"%1\": %2).")
                        .arg(criteria, why));
}

// The trailing End token lets the parser peek at toks[pos], and at one token past a NOT, without a
// bounds check.
QVector<Tok> lex(const QString &s)
{
    QVector<Tok> out;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'(') {
            out.append({Tok::Open, QStringLiteral("(")});
            ++i;
        } else if (c == u')') {
            out.append({Tok::Close, QStringLiteral(")")});
            ++i;
        } else if (c == u'=' || c == u'<' || c == u'>' || c == u'!') {
            QString op(c);
            // An operator is one character, or two when '=' follows or "<>" is written; "=<"
            // becomes "=" then "<", and a lone "!" becomes an operator that the parser rejects.
            if (i + 1 < n && (s[i + 1] == u'=' || (c == u'<' && s[i + 1] == u'>'))) {
                op += s[i + 1];
                ++i;
            }
            ++i;
            out.append({Tok::Op, op});
        } else if (c == u'\'' || c == u'"') {
            QString text;
            ++i;
            bool closed = false;
            while (i < n) {
                if (s[i] == c) {
                    // A doubled quote of the opening kind stands for one quote, so 'O''Brien'
                    // gives O'Brien; the other quote kind is taken literally.
                    if (i + 1 < n && s[i + 1] == c) {
                        text += c;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                text += s[i++];
            }
            if (!closed)
                bad(s, QStringLiteral("unterminated text"));
            out.append({Tok::String, text});
        } else if (c == u'#') {
            const qsizetype end = s.indexOf(u'#', i + 1);
            if (end < 0)
                bad(s, QStringLiteral("unterminated date"));
            // The date text is kept raw; it is read as a date only later, in typedValue, and only
            // for date fields.
            out.append({Tok::Date, s.mid(i + 1, end - i - 1)});
            i = end + 1;
        } else if (c == u'[') {
            const qsizetype end = s.indexOf(u']', i + 1);
            if (end < 0)
                bad(s, QStringLiteral("unterminated name"));
            // A bracketed name may hold blanks and has no escape for ']'.
            out.append({Tok::Name, s.mid(i + 1, end - i - 1)});
            i = end + 1;
        } else {
            // A bare word runs up to a blank or a character that starts another token here, so
            // "Age>=30" gives Word, Op ">=", Word.
            const qsizetype b = i;
            while (i < n && !s[i].isSpace() && s[i] != u'(' && s[i] != u')' && s[i] != u'=' && s[i] != u'<'
                   && s[i] != u'>' && s[i] != u'!' && s[i] != u'\'' && s[i] != u'#' && s[i] != u'[')
                ++i;
            out.append({Tok::Word, s.mid(b, i - b)});
        }
    }
    out.append({Tok::End, QString()});
    return out;
}

bool isKeyword(const Tok &t, const char *kw)
{
    // Only bare words count as keywords, so a quoted 'and' or [and] is a name or value, never an
    // operator.
    return t.kind == Tok::Word && t.text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
}

class Parser
{
public:
    // The members keep references to text, fields and lookup, so these must outlive the parser;
    // lexing errors are thrown from this constructor.
    Parser(const QString &text, const QVector<FieldInfo> &fields, const Criteria::FieldLookup &lookup)
        : text(text), fields(fields), lookup(lookup), toks(lex(text))
    {
    }

    Criteria::Node parseAll()
    {
        Criteria::Node n = parseOr();
        // Any leftover token is an error, so "a=1)" fails on the stray ")".
        if (toks[pos].kind != Tok::End)
            bad(text, QStringLiteral("unexpected \"%1\"").arg(toks[pos].text));
        return n;
    }

private:
    using Node = Criteria::Node;

    // A single operand is returned as is, and a run of ORs becomes one node with many children.
    // AND binds tighter: "a=1 or b=2 and c=3" gives Or(a=1, And(b=2, c=3)).
    Node parseOr()
    {
        Node first = parseAnd();
        if (!isKeyword(toks[pos], "or"))
            return first;
        Node n;
        n.kind = Node::Or;
        n.children.push_back(std::move(first));
        while (isKeyword(toks[pos], "or")) {
            ++pos;
            n.children.push_back(parseAnd());
        }
        return n;
    }
    Node parseAnd()
    {
        Node first = parseItem();
        if (!isKeyword(toks[pos], "and"))
            return first;
        Node n;
        n.kind = Node::And;
        n.children.push_back(std::move(first));
        while (isKeyword(toks[pos], "and")) {
            ++pos;
            n.children.push_back(parseItem());
        }
        return n;
    }
    Node parseItem()
    {
        const Tok &t = toks[pos];
        // NOT takes a single item, so "not a=1 and b=2" means (not a=1) and b=2.
        if (isKeyword(t, "not")) {
            ++pos;
            Node n;
            n.kind = Node::Not;
            n.children.push_back(parseItem());
            return n;
        }
        if (t.kind == Tok::Open) {
            ++pos;
            Node n = parseOr();
            if (toks[pos].kind != Tok::Close)
                bad(text, QStringLiteral("missing \")\""));
            ++pos;
            return n;
        }
        return parseComparison();
    }
    Node parseComparison()
    {
        const Tok &f = toks[pos];
        if (f.kind != Tok::Word && f.kind != Tok::Name && f.kind != Tok::String)
            bad(text, QStringLiteral("a field name is missing"));
        const int column = lookup(f.text);
        // A negative column from lookup is an unknown field; any other result indexes fields, so
        // lookup must return indexes valid for fields.
        if (column < 0)
            throw DataError(DataErrorCode::NoSuchField,
                            QStringLiteral("Item cannot be found in the collection corresponding to the requested "
                                           "name or ordinal (\"%1\").")
                                .arg(f.text));
        ++pos;
        Node n;
        n.column = column;
        n.type = fields[column].type;
        const Tok &o = toks[pos];
        if (isKeyword(o, "is")) {
            ++pos;
            bool negate = false;
            if (isKeyword(toks[pos], "not")) {
                negate = true;
                ++pos;
            }
            if (!isKeyword(toks[pos], "null"))
                bad(text, QStringLiteral("IS without NULL"));
            ++pos;
            n.op = negate ? Node::IsNotNull : Node::IsNull;
            return n;
        }
        bool notLike = false;
        // NOT LIKE is recognized by looking one token past NOT; NOT followed by anything else
        // reaches the operator check and fails there.
        if (isKeyword(o, "not") && isKeyword(toks[pos + 1], "like")) {
            notLike = true;
            ++pos;
        }
        if (isKeyword(toks[pos], "like")) {
            ++pos;
            const Tok &v = toks[pos];
            if (v.kind != Tok::String && v.kind != Tok::Word)
                bad(text, QStringLiteral("LIKE without a pattern"));
            ++pos;
            n.op = notLike ? Node::NotLike : Node::Like;
            // The pattern is case-folded once here and '*' becomes '%', so "A*" and "a%" both
            // match "abc".
            QString p = FieldValues::foldCase(v.text);
            p.replace(u'*', u'%');
            n.pattern = p;
            return n;
        }
        if (o.kind != Tok::Op)
            bad(text, QStringLiteral("an operator is missing after \"%1\"").arg(f.text));
        ++pos;
        if (o.text == u"=")
            n.op = Node::Eq;
        else if (o.text == u"<>" || o.text == u"!=")
            n.op = Node::Ne;
        else if (o.text == u"<")
            n.op = Node::Lt;
        else if (o.text == u">")
            n.op = Node::Gt;
        else if (o.text == u"<=")
            n.op = Node::Le;
        else if (o.text == u">=")
            n.op = Node::Ge;
        else
            bad(text, QStringLiteral("unknown operator \"%1\"").arg(o.text));
        const Tok &v = toks[pos];
        if (v.kind != Tok::String && v.kind != Tok::Word && v.kind != Tok::Date)
            bad(text, QStringLiteral("a value is missing"));
        ++pos;
        // A bare NULL after = or <> turns into IS NULL or IS NOT NULL, while a quoted 'null' stays
        // text; NULL after any other operator is rejected.
        if (v.kind == Tok::Word && v.text.compare(u"null", Qt::CaseInsensitive) == 0) {
            if (n.op == Node::Eq)
                n.op = Node::IsNull;
            else if (n.op == Node::Ne)
                n.op = Node::IsNotNull;
            else
                bad(text, QStringLiteral("NULL with \"%1\"").arg(o.text));
            return n;
        }
        // The value is converted once by the field's type, so a bad value fails at parse time,
        // before any row is read.
        n.value = typedValue(v, n.type);
        return n;
    }

    // Text fields keep the token text as given, even from #...#. A date tries the Jet form first
    // for a #...# token, then general coercion. Booleans use coercion, and every other type is
    // read as a double. A null coercion result counts as a failure.
    QVariant typedValue(const Tok &v, int type)
    {
        if (FieldType::isText(type))
            return v.text;
        if (type == FieldType::Date) {
            QDateTime dt = v.kind == Tok::Date ? SqlDialect::parseJetDate(v.text) : QDateTime();
            if (!dt.isValid()) {
                bool ok;
                const QVariant c = FieldValues::coerce(v.text, FieldType::Date, &ok);
                if (ok && !c.isNull())
                    dt = c.toDateTime();
            }
            if (!dt.isValid())
                bad(text, QStringLiteral("\"%1\" is not a date").arg(v.text));
            return dt;
        }
        if (type == FieldType::Boolean) {
            bool ok;
            const QVariant c = FieldValues::coerce(v.text, FieldType::Boolean, &ok);
            if (!ok || c.isNull())
                bad(text, QStringLiteral("\"%1\" is not a yes/no value").arg(v.text));
            return c;
        }
        double d;
        if (!parseNumber(v.text, &d))
            bad(text, QStringLiteral("\"%1\" is not a number").arg(v.text));
        return d;
    }

    const QString &text;
    const QVector<FieldInfo> &fields;
    const Criteria::FieldLookup &lookup;
    QVector<Tok> toks;
    // Index of the next unread token; each step checks a token's kind before consuming it, so pos
    // never passes End.
    int pos = 0;
};

// '%' any run; everything else literal (both sides case-folded).
bool likeFolded(QStringView p, QStringView s)
{
    // On '%' the positions are recorded, and on a mismatch the '%' absorbs one more character and
    // matching resumes. For "a%c" against "abc", 'c' misses 'b', so the '%' absorbs 'b' and 'c'
    // then matches. An empty pattern matches only an empty string.
    qsizetype pi = 0, si = 0, starP = -1, starS = -1;
    while (si < s.size()) {
        if (pi < p.size() && p[pi] == u'%') {
            starP = pi++;
            starS = si;
            continue;
        }
        if (pi < p.size() && p[pi] == s[si]) {
            ++pi;
            ++si;
            continue;
        }
        if (starP >= 0) {
            pi = starP + 1;
            si = ++starS;
            continue;
        }
        return false;
    }
    // Trailing '%' characters match the empty rest, so "ab%" matches "ab".
    while (pi < p.size() && p[pi] == u'%')
        ++pi;
    return pi == p.size();
}

// And stops at the first false child and Or at the first true one.
bool evaluate(const Criteria::Node &n, const QVector<QVariant> &values)
{
    using Node = Criteria::Node;
    switch (n.kind) {
    case Node::And:
        for (const Node &c : n.children)
            if (!evaluate(c, values))
                return false;
        return true;
    case Node::Or:
        for (const Node &c : n.children)
            if (evaluate(c, values))
                return true;
        return false;
    case Node::Not:
        return !evaluate(n.children.front(), values);
    case Node::Compare:
        break;
    }
    const QVariant &v = values[n.column];
    const bool isNull = v.isNull();
    switch (n.op) {
    case Node::IsNull:
        return isNull;
    case Node::IsNotNull:
        return !isNull;
    case Node::Like:
    case Node::NotLike: {
        // A null value fails LIKE and NOT LIKE alike, so neither matches a null field.
        if (isNull)
            return false;
        // Dates are matched in the dialect's date text and other values by toString, both
        // case-folded like the pattern.
        const QString s = v.typeId() == QMetaType::QDateTime ? SqlDialect::toDateText(v.toDateTime()) : v.toString();
        const bool m = likeFolded(n.pattern, FieldValues::foldCase(s));
        return n.op == Node::Like ? m : !m;
    }
    default:
        break;
    }
    // Every ordering comparison, <> included, is false for a null value, so "x <> 5" does not
    // match a null x.
    if (isNull)
        return false;
    // FieldValues::compare orders by the field's type, and only the sign of its result is used.
    const int c = FieldValues::compare(v, n.value, n.type);
    switch (n.op) {
    case Node::Eq: return c == 0;
    case Node::Ne: return c != 0;
    case Node::Lt: return c < 0;
    case Node::Gt: return c > 0;
    case Node::Le: return c <= 0;
    case Node::Ge: return c >= 0;
    default: return false;
    }
}

} // namespace

Criteria::Criteria() = default;
Criteria::~Criteria() = default;
Criteria::Criteria(const Criteria &) = default;
Criteria &Criteria::operator=(const Criteria &) = default;

Criteria Criteria::parse(const QString &text, const QVector<FieldInfo> &fields, const FieldLookup &lookup)
{
    Criteria c;
    // Blank or whitespace-only text gives an empty Criteria that matches every row.
    if (text.trimmed().isEmpty())
        return c;
    Parser p(text, fields, lookup);
    // The tree is shared and const, so copies of a Criteria reuse one parsed tree.
    c.m_root = std::make_shared<const Node>(p.parseAll());
    return c;
}

bool Criteria::isEmpty() const { return !m_root; }

// values must be indexed by the same columns that the lookup returned when parsing.
bool Criteria::matches(const QVector<QVariant> &values) const { return !m_root || evaluate(*m_root, values); }

} // namespace tess
