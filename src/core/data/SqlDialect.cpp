/*
 * Rewrites Jet-style SQL for SQLite or PostgreSQL, and supplies the functions the rewritten SQL
 * still calls. tokenize splits the text into typed tokens. Translator pairs the parentheses and
 * then walks the tokens recursively, rewriting bracketed names, #date# literals, "&", TOP N,
 * DISTINCTROW, LIKE, true/false and a set of Jet functions. The date helpers read ISO and Jet
 * texts as wall-clock values and write them back out. For SQLite, C functions of the same names
 * and a LIKE that runs in linear time are registered on the connection. For PostgreSQL, SQL
 * functions are created where the current schema lacks them.
 */
#include "SqlDialect.h"

#include "SqlSupport.h"

#include <QLocale>

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSet>

#include <sqlite3.h>

#include <cstring>
#include <type_traits>
#include <vector>

namespace tess {

// ---------------------------------------------------------------- tokenizer

namespace {

// Every code unit above ASCII counts as a word character, so a name in any script, and each half
// of a surrogate pair, stays inside one Word.
bool isWordStart(QChar c) { return c.isLetter() || c == u'_' || c == u'$' || c.unicode() > 127; }
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c.unicode() > 127; }
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Is text[from..] a Jet date literal (#...#)? Returns the index after the
// closing '#', or -1.
qsizetype dateLiteralEnd(QStringView text, qsizetype from)
{
    // Only digits, the separators / - . : and blank, the letters of AM/PM and an ISO "T" may
    // appear. A closing "#" with no digit before it, any other character, or the end of the text
    // gives -1, and the "#" then becomes a Symbol. Example: "#1/2/2020#" starting at 0 returns 10.
    qsizetype i = from + 1;
    bool sawDigit = false;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u'#')
            return sawDigit ? i + 1 : -1;
        if (isDigit(c))
            sawDigit = true;
        else if (!(c == u'/' || c == u'-' || c == u'.' || c == u':' || c == u' ' || c == u'a' || c == u'A'
                   || c == u'p' || c == u'P' || c == u'm' || c == u'M' || c == u'T'))
            return -1;
        ++i;
    }
    return -1;
}

} // namespace

// Each branch advances i by at least one, and push covers exactly [begin, i), so joining the token
// texts gives back the input unchanged. Translation relies on this to copy blanks and comments
// through.
QVector<SqlToken> SqlDialect::tokenize(QStringView sql)
{
    QVector<SqlToken> tokens;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    auto push = [&](SqlToken::Kind kind, qsizetype begin, qsizetype end) {
        tokens.append({kind, sql.mid(begin, end - begin).toString()});
    };
    while (i < n) {
        const QChar c = sql[i];
        const qsizetype begin = i;
        if (c.isSpace()) {
            while (i < n && sql[i].isSpace())
                ++i;
            push(SqlToken::Space, begin, i);
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            // The newline is not part of the comment; it starts the following Space token.
            while (i < n && sql[i] != u'\n')
                ++i;
            push(SqlToken::Comment, begin, i);
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            i += 2;
            while (i < n && !(sql[i] == u'*' && i + 1 < n && sql[i + 1] == u'/'))
                ++i;
            i = qMin(n, i + 2);
            push(SqlToken::Comment, begin, i);
        } else if (c == u'\'') {
            ++i;
            // A doubled quote stays inside the string, so 'it''s' is one token. An unclosed string
            // runs to the end of the text.
            while (i < n) {
                if (sql[i] == u'\'') {
                    if (i + 1 < n && sql[i + 1] == u'\'') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            push(SqlToken::String, begin, i);
        } else if (c == u'"' || c == u'`') {
            // Double-quoted and backtick names work the same way, with the opening character
            // doubled to escape it.
            ++i;
            while (i < n) {
                if (sql[i] == c) {
                    if (i + 1 < n && sql[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            push(SqlToken::QuotedIdent, begin, i);
        } else if (c == u'[') {
            // Bracketed names have no doubling: the first "]" closes them, and an unclosed one
            // runs to the end.
            while (i < n && sql[i] != u']')
                ++i;
            i = qMin(n, i + 1);
            push(SqlToken::QuotedIdent, begin, i);
        } else if (c == u'#' && dateLiteralEnd(sql, i) > 0) {
            // The second call repeats the scan that was already checked to succeed in the
            // condition above.
            i = dateLiteralEnd(sql, i);
            push(SqlToken::DateLiteral, begin, i);
        } else if (isDigit(c) || (c == u'.' && i + 1 < n && isDigit(sql[i + 1]))) {
            while (i < n && isDigit(sql[i]))
                ++i;
            if (i < n && sql[i] == u'.') {
                ++i;
                while (i < n && isDigit(sql[i]))
                    ++i;
            }
            // An exponent is taken only when digits follow, so "1e" gives Number "1" and then Word
            // "e".
            if (i < n && (sql[i] == u'e' || sql[i] == u'E')) {
                qsizetype j = i + 1;
                if (j < n && (sql[j] == u'+' || sql[j] == u'-'))
                    ++j;
                if (j < n && isDigit(sql[j])) {
                    i = j;
                    while (i < n && isDigit(sql[i]))
                        ++i;
                }
            }
            push(SqlToken::Number, begin, i);
        } else if (isWordStart(c)) {
            while (i < n && isWordChar(sql[i]))
                ++i;
            push(SqlToken::Word, begin, i);
        } else {
            // Any other character, "&" and ";" included, is a one-character Symbol.
            static const char *const twoChar[] = {"<>", "<=", ">=", "!=", "||", "::"};
            qsizetype len = 1;
            if (i + 1 < n) {
                for (const char *op : twoChar) {
                    if (sql[i] == QLatin1Char(op[0]) && sql[i + 1] == QLatin1Char(op[1])) {
                        len = 2;
                        break;
                    }
                }
            }
            i += len;
            push(SqlToken::Symbol, begin, i);
        }
    }
    return tokens;
}

// ---------------------------------------------------------------- dates

namespace {

// Reads `count` digits at text[pos]; -1 when they are not all digits.
int digits(QStringView text, qsizetype pos, int count)
{
    if (pos + count > text.size())
        return -1;
    int v = 0;
    for (int k = 0; k < count; ++k) {
        const QChar c = text[pos + k];
        if (!isDigit(c))
            return -1;
        v = v * 10 + (c.unicode() - '0');
    }
    return v;
}

} // namespace

// Writes yyyy-MM-dd hh:mm:ss. Milliseconds are dropped, and an invalid value gives an empty
// string.
QString SqlDialect::toDateText(const QDateTime &value)
{
    if (!value.isValid())
        return QString();
    // date() and time() are the wall-clock parts: no zone conversion.
    const QDate d = value.date();
    const QTime t = value.time();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year(), d.month(), d.day(), t.hour(), t.minute(),
                  t.second());
    return QString::fromLatin1(buf);
}

// Reads fixed positions: a date alone, or a date followed by " " or "T", hh:mm, optional :ss, and
// an optional fraction. Any failed check returns an invalid QDateTime.
QDateTime SqlDialect::parseIsoDateTime(QStringView text)
{
    // yyyy-MM-dd
    if (text.size() < 10 || text[4] != u'-' || text[7] != u'-')
        return {};
    const int y = digits(text, 0, 4), mo = digits(text, 5, 2), d = digits(text, 8, 2);
    if (y < 0 || mo < 0 || d < 0)
        return {};
    const QDate date(y, mo, d);
    if (!date.isValid())
        return {};
    if (text.size() == 10)
        return QDateTime(date, QTime(0, 0));
    if (text[10] != u' ' && text[10] != u'T')
        return {};
    const int h = digits(text, 11, 2);
    if (h < 0 || text.size() < 16 || text[13] != u':')
        return {};
    const int mi = digits(text, 14, 2);
    if (mi < 0)
        return {};
    int s = 0, ms = 0;
    qsizetype pos = 16;
    if (text.size() > 16 && text[16] == u':') {
        s = digits(text, 17, 2);
        if (s < 0)
            return {};
        pos = 19;
        if (text.size() > 19 && text[19] == u'.') {
            // fraction: up to three digits count, more are ignored
            qsizetype k = 20;
            // The weights go 100, 10, 1 and then 0, so ".1234" gives 100+20+3 = 123 ms and the
            // fourth digit adds nothing.
            int scale = 100;
            while (k < text.size() && isDigit(text[k])) {
                if (scale > 0) {
                    ms += (text[k].unicode() - '0') * scale;
                    scale /= 10;
                }
                ++k;
            }
            pos = k;
        }
    }
    // A trailing zone ("Z", "+02:00") is dropped: values are wall-clock.
    if (pos < text.size() && !(text[pos] == u'Z' || text[pos] == u'+' || text[pos] == u'-'))
        return {};
    // QTime checks the ranges, so an hour of 24 or a minute of 60 yields an invalid result.
    const QTime time(h, mi, s, ms);
    if (!time.isValid())
        return {};
    return QDateTime(date, time);
}

QDateTime SqlDialect::parseJetDate(QStringView textIn)
{
    const QStringView text = textIn.trimmed();
    if (text.isEmpty())
        return {};
    // Split date and time parts on the first blank (or "T" of ISO texts).
    QStringView datePart = text, timePart;
    qsizetype blank = text.indexOf(u' ');
    // The ISO "T" at index 10 splits the text only when there is no blank.
    if (blank < 0 && text.size() > 10 && text[10] == u'T')
        blank = 10;
    if (blank >= 0) {
        datePart = text.left(blank);
        timePart = text.mid(blank + 1).trimmed();
    }
    QDate date;
    // A colon in the first part means the text is a time alone, so the whole text becomes the time
    // part.
    if (datePart.contains(u':')) { // time only: Jet's day zero
        timePart = text;
        date = QDate(1899, 12, 30);
    } else {
        QVector<int> parts;
        QVector<int> widths;
        qsizetype i = 0;
        // Cuts the date into digit runs joined by "/", "-" or ".". An empty run, as in "1//2",
        // fails. A trailing separator leaves only two parts and fails at the count check.
        while (i < datePart.size()) {
            qsizetype j = i;
            while (j < datePart.size() && isDigit(datePart[j]))
                ++j;
            // No part of a date has more than four digits (a longer run
            // would also overflow the number).
            if (j == i || j - i > 4)
                return {};
            parts.append(digits(datePart, i, int(j - i)));
            widths.append(int(j - i));
            if (j < datePart.size()) {
                const QChar sep = datePart[j];
                if (sep != u'/' && sep != u'-' && sep != u'.')
                    return {};
                ++j;
            }
            i = j;
        }
        if (parts.size() != 3)
            return {};
        int y, m, d;
        // A four-digit first part means year first; anything else is read month/day/year. A last
        // part of one or two digits gets 2000 added below 30 and 1900 added otherwise, so 29 and
        // 30 land in different centuries. A three-digit year is kept as it is.
        if (widths[0] == 4) { // yyyy-mm-dd
            y = parts[0];
            m = parts[1];
            d = parts[2];
        } else { // mm/dd/yyyy, as Jet reads literals
            m = parts[0];
            d = parts[1];
            y = parts[2];
            if (widths[2] <= 2)
                y += y < 30 ? 2000 : 1900;
        }
        date = QDate(y, m, d);
        if (!date.isValid())
            return {};
    }
    QTime time(0, 0);
    if (!timePart.isEmpty()) {
        QStringView t = timePart;
        bool pm = false, am = false;
        // With PM, 1 becomes 13 and 12 stays 12. With AM, 12 becomes 0. An hour of 12 or more with
        // PM is left as it is.
        if (t.endsWith(u"PM", Qt::CaseInsensitive)) {
            pm = true;
            t = t.chopped(2).trimmed();
        } else if (t.endsWith(u"AM", Qt::CaseInsensitive)) {
            am = true;
            t = t.chopped(2).trimmed();
        }
        const auto pieces = t.split(u':');
        if (pieces.size() < 2 || pieces.size() > 3)
            return {};
        bool ok1, ok2, ok3 = true;
        int h = pieces[0].toInt(&ok1), mi = pieces[1].toInt(&ok2), s = 0;
        if (pieces.size() == 3) {
            // A fraction of a second after "." is cut off, not rounded.
            const qsizetype dot = pieces[2].indexOf(u'.');
            s = (dot >= 0 ? pieces[2].left(dot) : pieces[2]).toInt(&ok3);
        }
        if (!ok1 || !ok2 || !ok3)
            return {};
        if (pm && h < 12)
            h += 12;
        if (am && h == 12)
            h = 0;
        time = QTime(h, mi, s);
        if (!time.isValid())
            return {};
    }
    return QDateTime(date, time);
}

// SQLite gets the quoted text alone; any other engine gets the TIMESTAMP prefix.
QString SqlDialect::dateLiteral(const QDateTime &value) const
{
    const QString text = QLatin1Char('\'') + toDateText(value) + QLatin1Char('\'');
    return m_engine == Engine::SQLite ? text : QStringLiteral("TIMESTAMP ") + text;
}

// ---------------------------------------------------------------- translation

namespace {

// Keeps the token vector by reference, so the tokens must outlive the translator; translate holds
// them in a local for that reason.
class Translator
{
public:
    Translator(const QVector<SqlToken> &tokens, const SqlDialect &dialect)
        : t(tokens), dialect(dialect), engine(dialect.engine()), match(tokens.size(), -1)
    {
        // match[i] holds the index of the partner parenthesis, or -1. In "f(a(b)" the inner pair
        // is matched and the first "(" keeps -1, so range copies it as a plain symbol.
        QVector<int> stack;
        for (int i = 0; i < t.size(); ++i) {
            if (t[i].kind != SqlToken::Symbol)
                continue;
            if (t[i].text == u"(")
                stack.append(i);
            else if (t[i].text == u")" && !stack.isEmpty()) {
                const int open = stack.takeLast();
                match[open] = i;
                match[i] = open;
            }
        }
    }

    QString range(int begin, int end) const;

private:
    int nextSignificant(int i, int end) const
    {
        while (i < end && (t[i].kind == SqlToken::Space || t[i].kind == SqlToken::Comment))
            ++i;
        return i;
    }
    bool isWord(int i, int end, const char *word) const
    {
        return i < end && t[i].kind == SqlToken::Word && t[i].text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(int i, const char *sym) const
    {
        return i < t.size() && t[i].kind == SqlToken::Symbol && t[i].text == QLatin1String(sym);
    }
    // Translated, trimmed arguments of the call whose "(" is at `open`.
    QStringList arguments(int open) const
    {
        // Splits at top-level commas. A nested matched group is skipped whole, so its commas do
        // not split. Each argument is translated by range. "f()" and "f( )" give an empty list,
        // while "f(a,)" gives "a" and "".
        QStringList args;
        const int close = match[open];
        int argBegin = open + 1;
        int i = open + 1;
        bool any = false;
        while (i < close) {
            if (isSymbol(i, "(") && match[i] > i) {
                i = match[i] + 1;
                any = true;
                continue;
            }
            if (isSymbol(i, ",")) {
                args << range(argBegin, i).trimmed();
                argBegin = i + 1;
            } else if (t[i].kind != SqlToken::Space && t[i].kind != SqlToken::Comment) {
                any = true;
            }
            ++i;
        }
        if (any || !args.isEmpty())
            args << range(argBegin, close).trimmed();
        return args;
    }
    // Replacement text for a call of `name` with `args`; null when the
    // call stays as written.
    QString call(const QString &name, const QStringList &args) const;

    const QVector<SqlToken> &t;
    const SqlDialect &dialect;
    SqlDialect::Engine engine;
    QVector<int> match;
};

// Words that end the pattern operand of a LIKE. The comparison ignores case.
bool endsLikeOperand(const QString &word)
{
    static const QSet<QString> stop = {
        QStringLiteral("and"),    QStringLiteral("or"),    QStringLiteral("not"),   QStringLiteral("order"),
        QStringLiteral("group"),  QStringLiteral("having"), QStringLiteral("union"), QStringLiteral("where"),
        QStringLiteral("from"),   QStringLiteral("then"),  QStringLiteral("else"),  QStringLiteral("end"),
        QStringLiteral("when"),   QStringLiteral("limit"), QStringLiteral("is"),    QStringLiteral("in"),
        QStringLiteral("between"), QStringLiteral("escape"), QStringLiteral("on"),  QStringLiteral("join"),
        QStringLiteral("select"), QStringLiteral("by"),    QStringLiteral("asc"),   QStringLiteral("desc"),
        QStringLiteral("like"),   QStringLiteral("ilike"),
    };
    return stop.contains(word.toLower());
}

// For SQLite, ucase, lcase, day, month and year are kept as written because
// registerSqliteFunctions supplies them. pg is true for every engine other than SQLite.
QString Translator::call(const QString &name, const QStringList &a) const
{
    const QString n = name.toLower();
    const bool pg = engine != SqlDialect::Engine::SQLite;
    if ((n == u"ucase" || n == u"lcase") && a.size() == 1) {
        if (!pg)
            return name + QLatin1Char('(') + a[0] + QLatin1Char(')');
        return (n == u"ucase" ? QStringLiteral("upper(") : QStringLiteral("lower(")) + a[0] + QLatin1Char(')');
    }
    // iif becomes CASE for every engine, so its arguments are evaluated lazily.
    if (n == u"iif" && a.size() == 3)
        return QStringLiteral("(CASE WHEN ") + a[0] + QStringLiteral(" THEN ") + a[1] + QStringLiteral(" ELSE ") + a[2]
               + QStringLiteral(" END)");
    if ((n == u"day" || n == u"month" || n == u"year") && a.size() == 1) {
        if (!pg)
            return name + QLatin1Char('(') + a[0] + QLatin1Char(')');
        return QStringLiteral("CAST(EXTRACT(") + n.toUpper() + QStringLiteral(" FROM ") + a[0]
               + QStringLiteral(") AS INTEGER)");
    }
    if (n == u"str" && a.size() == 1)
        return QStringLiteral("CAST(") + a[0] + QStringLiteral(" AS TEXT)");
    if (n == u"len" && a.size() == 1)
        return QStringLiteral("length(") + a[0] + QLatin1Char(')');
    // Jet's mid(s, start[, len]) maps onto substr with the same arguments; left(s, n) becomes
    // substr(s, 1, n).
    if (n == u"mid" && (a.size() == 2 || a.size() == 3))
        return QStringLiteral("substr(") + a.join(QStringLiteral(", ")) + QLatin1Char(')');
    if (n == u"left" && a.size() == 2)
        return QStringLiteral("substr(") + a[0] + QStringLiteral(", 1, ") + a[1] + QLatin1Char(')');
    if (n == u"right" && a.size() == 2) {
        if (pg)
            return QStringLiteral("right(") + a[0] + QStringLiteral(", ") + a[1] + QLatin1Char(')');
        // SQLite has no right(), so the last n characters come from a negative substr start. The
        // CASE makes n of 0 or less yield ''.
        return QStringLiteral("(CASE WHEN (") + a[1] + QStringLiteral(") > 0 THEN substr(") + a[0] + QStringLiteral(", -(")
               + a[1] + QStringLiteral(")) ELSE '' END)");
    }
    if (n == u"nz" && a.size() == 2)
        return QStringLiteral("coalesce(") + a[0] + QStringLiteral(", ") + a[1] + QLatin1Char(')');
    if (n == u"now" && a.isEmpty())
        return pg ? QStringLiteral("LOCALTIMESTAMP(0)") : QStringLiteral("datetime('now','localtime')");
    if (n == u"date" && a.isEmpty())
        return pg ? QStringLiteral("CAST(CURRENT_DATE AS TIMESTAMP)")
                  : QStringLiteral("datetime('now','localtime','start of day')");
    return QString();
}

// Translates tokens [begin, end) and recurses into each matched parenthesis. pendingLimit and
// likeMode therefore belong to one nesting level, so a TOP inside a subquery gets its LIMIT inside
// that subquery's parentheses. significantEnd is the output length after the last non-blank token,
// so inserted text lands before trailing blanks and comments. Example: "select top 5 a from t"
// becomes "select a from t LIMIT 5".
QString Translator::range(int begin, int end) const
{
    QString out;
    QString pendingLimit;
    qsizetype significantEnd = 0; // out.size() after the last significant token
    // Inside the pattern operand of a LIKE that has no ESCAPE clause (yet).
    bool likeMode = false;
    // PostgreSQL treats \ as an escape unless told otherwise; SQLite has no
    // escape without the clause. Spelling "no escape" out keeps both alike.
    auto endLike = [&]() {
        if (likeMode && engine == SqlDialect::Engine::PostgreSQL) {
            out.insert(significantEnd, QStringLiteral(" ESCAPE ''"));
            // 10 is the length of " ESCAPE ''". The insert position moves past it so that a LIMIT
            // added later follows it.
            significantEnd += 10;
        }
        likeMode = false;
    };
    auto flushLimit = [&]() {
        if (pendingLimit.isEmpty())
            return;
        out.insert(significantEnd, QStringLiteral(" LIMIT ") + pendingLimit);
        // 7 is the length of " LIMIT ".
        significantEnd += 7 + pendingLimit.size();
        pendingLimit.clear();
    };
    auto put = [&](const QString &s) {
        out += s;
        significantEnd = out.size();
    };

    int i = begin;
    while (i < end) {
        const SqlToken &tok = t[i];
        switch (tok.kind) {
        case SqlToken::Space:
        case SqlToken::Comment:
            out += tok.text;
            ++i;
            continue;
        case SqlToken::String:
            put(tok.text);
            ++i;
            continue;
        case SqlToken::QuotedIdent:
            if (tok.text.startsWith(u'[')) {
                // [name] becomes a double-quoted name with any inner double quotes doubled. An
                // unclosed bracket keeps everything after "[".
                QString inner = tok.text.mid(1, tok.text.endsWith(u']') ? tok.text.size() - 2 : tok.text.size() - 1);
                inner.replace(u'"', QStringLiteral("\"\""));
                put(QLatin1Char('"') + inner + QLatin1Char('"'));
            } else {
                put(tok.text);
            }
            ++i;
            continue;
        case SqlToken::DateLiteral: {
            // The text between the "#"s is read as a Jet date. When that fails, the literal is
            // copied unchanged.
            const QDateTime dt = SqlDialect::parseJetDate(QStringView(tok.text).mid(1, tok.text.size() - 2));
            put(dt.isValid() ? dialect.dateLiteral(dt) : tok.text);
            ++i;
            continue;
        }
        case SqlToken::Number:
            put(tok.text);
            ++i;
            continue;
        case SqlToken::Symbol:
            // A matched group is translated as a unit and i jumps past its ")".
            if (tok.text == u"(" && match[i] > i) {
                const int close = match[i];
                put(QLatin1Char('(') + range(i + 1, close) + QLatin1Char(')'));
                i = close + 1;
                continue;
            }
            if (tok.text == u"&") {
                // "&" concatenates strings in Jet; both target engines use "||".
                put(QStringLiteral("||"));
            } else if (tok.text == u";") {
                // The escape clause and LIMIT of this statement are written before its ";", so
                // each statement of a script gets its own.
                endLike();
                flushLimit();
                put(tok.text);
            } else {
                // Commas, comparisons and an unmatched ")" end a LIKE pattern operand.
                if (tok.text == u"," || tok.text == u"=" || tok.text == u"<" || tok.text == u">" || tok.text == u"<>"
                    || tok.text == u"<=" || tok.text == u">=" || tok.text == u"!=" || tok.text == u")")
                    endLike();
                put(tok.text);
            }
            ++i;
            continue;
        case SqlToken::Word:
            break;
        }

        // Words.
        const QString lw = tok.text.toLower();
        // DISTINCT and ALL are kept, and DISTINCTROW becomes DISTINCT. TOP N without PERCENT is
        // removed and remembered as the LIMIT, and only the first TOP at this level counts. TOP N
        // PERCENT, or TOP with no number after it, falls through at i = cur and is copied as plain
        // words. The blanks between the skipped words are dropped.
        if (lw == u"select") {
            endLike();
            put(tok.text);
            int cur = i + 1;
            int k = nextSignificant(cur, end);
            if (isWord(k, end, "distinct") || isWord(k, end, "distinctrow") || isWord(k, end, "all")) {
                for (int s = cur; s < k; ++s)
                    out += t[s].text;
                put(isWord(k, end, "distinctrow") ? QStringLiteral("DISTINCT") : t[k].text);
                cur = k + 1;
                k = nextSignificant(cur, end);
            }
            if (isWord(k, end, "top")) {
                const int num = nextSignificant(k + 1, end);
                const int after = nextSignificant(num + 1, end);
                if (num < end && t[num].kind == SqlToken::Number && !isWord(after, end, "percent")) {
                    if (pendingLimit.isEmpty())
                        pendingLimit = t[num].text;
                    i = num + 1; // the blank after N stays
                    continue;
                }
            }
            i = cur;
            continue;
        }
        if (lw == u"escape")
            likeMode = false; // the clause is there: nothing to add
        if (endsLikeOperand(lw))
            endLike();
        if (lw == u"like") {
            // ILIKE matches regardless of case, as the LIKE registered for SQLite does.
            put(engine == SqlDialect::Engine::PostgreSQL ? QStringLiteral("ILIKE") : tok.text);
            likeMode = true;
            ++i;
            continue;
        }
        if (lw == u"distinctrow") {
            put(QStringLiteral("DISTINCT"));
            ++i;
            continue;
        }
        const int next = nextSignificant(i + 1, end);
        // A word counts as a call only when a matched "(" follows, blanks and comments allowed in
        // between.
        const bool isCall = next < end && isSymbol(next, "(") && match[next] > next;
        // A name after "." (table.column) is never a function of ours.
        int prev = i - 1;
        while (prev >= begin && (t[prev].kind == SqlToken::Space || t[prev].kind == SqlToken::Comment))
            --prev;
        const bool qualified = prev >= begin && isSymbol(prev, ".");
        if (isCall && !qualified) {
            const QStringList args = arguments(next);
            const QString replaced = call(tok.text, args);
            if (!replaced.isNull()) {
                put(replaced);
            } else {
                // A call left as written keeps its name and blanks, but its arguments are still
                // translated in place.
                for (int s = i; s < next; ++s)
                    out += t[s].text;
                put(QLatin1Char('(') + range(next + 1, match[next]) + QLatin1Char(')'));
            }
            i = match[next] + 1;
            continue;
        }
        // Bare true and false become Jet's -1 and 0. A call such as true() and a qualified t.true
        // are left alone.
        if (!isCall && !qualified && (lw == u"true" || lw == u"false")) {
            put(lw == u"true" ? QStringLiteral("-1") : QStringLiteral("0"));
            ++i;
            continue;
        }
        put(tok.text);
        ++i;
    }
    // The end of a range closes any open LIKE and writes the pending LIMIT.
    endLike();
    flushLimit();
    return out;
}

} // namespace

// Translation pairs each "(" with its ")" across the whole statement before any rewriting, which
// is why a Translator is built per call.
QString SqlDialect::translate(const QString &jetSql) const
{
    const QVector<SqlToken> tokens = tokenize(jetSql);
    Translator tr(tokens, *this);
    return tr.range(0, int(tokens.size()));
}

// ---------------------------------------------------------------- LIKE

namespace {

// LIKE in time linear in the text: the pattern is cut at its "%"s into
// segments of literal characters and "_"; the first segment must match at
// the start, the last at the end, and each one between is placed at its
// leftmost match after the one before (leftmost placement never loses a
// match that a later placement would find). A segment is searched with the
// shift-and method (one bit per pattern position, 64 per word), so the
// work is the text length times the segment's words, never the product of
// both lengths that backtracking costs on hostile patterns.
template <typename C>
struct LikeSegment {
    std::vector<C> chars;
    std::vector<bool> any; // "_" at that position
    qsizetype size() const { return qsizetype(chars.size()); }
    // The caller must make sure s[at .. at+size) lies inside the text.
    bool matchesAt(const C *s, qsizetype at) const
    {
        for (qsizetype k = 0; k < size(); ++k)
            if (!any[size_t(k)] && chars[size_t(k)] != s[at + k])
                return false;
        return true;
    }
};

template <typename C>
class LikeSearcher
{
public:
    // m_words is the size divided by 64, rounded up: 64 positions need 1 word, 65 need 2.
    // m_anyMask sets a bit at each "_" position. Each distinct literal character gets a row of
    // m_words words that starts as a copy of m_anyMask and adds its own positions, so the row
    // marks every pattern position that character can fill.
    explicit LikeSearcher(const LikeSegment<C> &seg) : m_size(seg.size()), m_words((seg.size() + 63) / 64)
    {
        m_anyMask.assign(size_t(m_words), 0);
        for (qsizetype k = 0; k < m_size; ++k)
            if (seg.any[size_t(k)])
                m_anyMask[size_t(k / 64)] |= quint64(1) << (k % 64);
        for (qsizetype k = 0; k < m_size; ++k) {
            if (seg.any[size_t(k)])
                continue;
            const C c = seg.chars[size_t(k)];
            auto it = m_index.constFind(key(c));
            if (it == m_index.constEnd()) {
                it = m_index.insert(key(c), int(m_masks.size() / size_t(m_words)));
                m_masks.insert(m_masks.end(), m_anyMask.begin(), m_anyMask.end());
            }
            m_masks[size_t(*it * m_words + k / 64)] |= quint64(1) << (k % 64);
        }
    }

    // Start of the leftmost match within s[from, to), or -1.
    qsizetype find(const C *s, qsizetype from, qsizetype to) const
    {
        // An empty segment matches at once, where the search starts.
        if (m_size == 0)
            return from;
        std::vector<quint64> state(size_t(m_words), 0);
        const quint64 lastBit = quint64(1) << ((m_size - 1) % 64);
        const size_t lastWord = size_t((m_size - 1) / 64);
        // Bit k of state is set when the last k+1 text characters match the first k+1 positions.
        // Each step shifts in a 1, carries the top bit of each word into the next, and keeps only
        // the positions the character's row allows. A character absent from the pattern can only
        // fill "_" positions. Example: for "ab" in "xab", bit 1 is set at i = 2, so the result is
        // 1.
        for (qsizetype i = from; i < to; ++i) {
            const auto it = m_index.constFind(key(s[i]));
            const quint64 *mask = it == m_index.constEnd() ? m_anyMask.data() : &m_masks[size_t(*it * m_words)];
            quint64 carry = 1;
            for (size_t w = 0; w < size_t(m_words); ++w) {
                const quint64 next = state[w] >> 63;
                state[w] = ((state[w] << 1) | carry) & mask[w];
                carry = next;
            }
            if (state[lastWord] & lastBit)
                return i - m_size + 1;
        }
        return -1;
    }

private:
    // Bytes are read as unsigned so that values from 128 up do not turn negative.
    static char16_t key(C c)
    {
        if constexpr (std::is_same_v<C, QChar>)
            return c.unicode();
        else
            return char16_t(static_cast<unsigned char>(c));
    }

    qsizetype m_size;
    qsizetype m_words;
    std::vector<quint64> m_anyMask;
    std::vector<quint64> m_masks; // m_words per distinct character
    QHash<char16_t, int> m_index;
};

template <typename C>
bool globMatch(const C *p, qsizetype np, const C *s, qsizetype ns, C esc, bool hasEsc)
{
    std::vector<LikeSegment<C>> segs(1);
    // An escape makes the next pattern character literal, even "%" or "_". An escape at the very
    // end has no next character and is handled like any other character.
    for (qsizetype pi = 0; pi < np; ++pi) {
        C c = p[pi];
        if (hasEsc && c == esc && pi + 1 < np) {
            segs.back().chars.push_back(p[++pi]);
            segs.back().any.push_back(false);
        } else if (c == C('%')) {
            segs.emplace_back();
        } else {
            segs.back().chars.push_back(c);
            segs.back().any.push_back(c == C('_'));
        }
    }
    const LikeSegment<C> &first = segs.front();
    // With no "%" the pattern must cover the whole text, length included.
    if (segs.size() == 1)
        return first.size() == ns && first.matchesAt(s, 0);
    const LikeSegment<C> &last = segs.back();
    // The first and last segments may not overlap: "a%a" fails against "a" because 1 + 1 > 1.
    if (first.size() + last.size() > ns || !first.matchesAt(s, 0) || !last.matchesAt(s, ns - last.size()))
        return false;
    qsizetype at = first.size();
    const qsizetype end = ns - last.size();
    for (size_t k = 1; k + 1 < segs.size(); ++k) {
        // A doubled "%" leaves an empty segment, which places nothing.
        if (segs[k].size() == 0)
            continue;
        // A new searcher is built for each middle segment on every call.
        const qsizetype found = LikeSearcher<C>(segs[k]).find(s, at, end);
        if (found < 0)
            return false;
        at = found + segs[k].size();
    }
    return true;
}

// Tests the high bit of each UTF-8 byte; a multi-byte character always has it set.
bool isAscii(const unsigned char *s, int n)
{
    for (int k = 0; k < n; ++k)
        if (s[k] & 0x80)
            return false;
    return true;
}

} // namespace

bool SqlDialect::likeMatch(QStringView pattern, QStringView text, QChar escape)
{
    // Both sides are case-folded, so matching ignores case; the escape character is folded the
    // same way.
    const QString p = pattern.toString().toCaseFolded();
    const QString s = text.toString().toCaseFolded();
    const QChar esc = escape.isNull() ? QChar() : escape.toCaseFolded();
    return globMatch<QChar>(p.constData(), p.size(), s.constData(), s.size(), esc, !escape.isNull());
}

// ---------------------------------------------------------------- SQLite functions

namespace {

// SQLite calls like(pattern, text[, escape]) for "text LIKE pattern", so argv[0] is the pattern.
// Returning without setting a result gives NULL.
void sqliteLike(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const unsigned char *pat = sqlite3_value_text(argv[0]);
    const int np = sqlite3_value_bytes(argv[0]);
    const unsigned char *str = sqlite3_value_text(argv[1]);
    const int ns = sqlite3_value_bytes(argv[1]);
    if (!pat || !str)
        return; // NULL
    // The connection's own bound on pattern length (the web server keeps it
    // small on the connection its clients read through).
    if (np > sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1)) {
        sqlite3_result_error(ctx, "LIKE or GLOB pattern too complex", -1);
        return;
    }
    QChar esc;
    bool hasEsc = false;
    if (argc == 3) {
        const unsigned char *e = sqlite3_value_text(argv[2]);
        const QString es = e ? QString::fromUtf8(reinterpret_cast<const char *>(e)) : QString();
        // The escape must be exactly one UTF-16 unit; an empty or NULL escape is an error.
        if (es.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        esc = es[0];
        hasEsc = true;
    }
    bool result;
    // When everything is ASCII, the bytes are matched directly, with A–Z lowered in place and the
    // escape lowered to match, so nothing is decoded to a QString.
    if (isAscii(pat, np) && isAscii(str, ns) && (!hasEsc || esc.unicode() < 128)) {
        QByteArray p(reinterpret_cast<const char *>(pat), np), s(reinterpret_cast<const char *>(str), ns);
        for (char &c : p)
            if (c >= 'A' && c <= 'Z')
                c = char(c + 32);
        for (char &c : s)
            if (c >= 'A' && c <= 'Z')
                c = char(c + 32);
        char e = hasEsc ? char(esc.toLower().unicode()) : 0;
        result = globMatch<char>(p.constData(), p.size(), s.constData(), s.size(), e, hasEsc);
    } else {
        result = SqlDialect::likeMatch(QString::fromUtf8(reinterpret_cast<const char *>(pat), np),
                                       QString::fromUtf8(reinterpret_cast<const char *>(str), ns),
                                       hasEsc ? esc : QChar());
    }
    sqlite3_result_int(ctx, result ? 1 : 0);
}

void sqliteCase(sqlite3_context *ctx, sqlite3_value **argv, bool upper)
{
    // NULL gives NULL. ASCII text is mapped byte by byte, and other text goes through Qt's Unicode
    // case mapping.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    const unsigned char *s = sqlite3_value_text(argv[0]);
    const int n = sqlite3_value_bytes(argv[0]);
    if (!s)
        return;
    QByteArray out;
    if (isAscii(s, n)) {
        out = QByteArray(reinterpret_cast<const char *>(s), n);
        for (char &c : out) {
            if (upper && c >= 'a' && c <= 'z')
                c = char(c - 32);
            else if (!upper && c >= 'A' && c <= 'Z')
                c = char(c + 32);
        }
    } else {
        const QString q = QString::fromUtf8(reinterpret_cast<const char *>(s), n);
        out = (upper ? q.toUpper() : q.toLower()).toUtf8();
    }
    // SQLITE_TRANSIENT makes SQLite copy the bytes before `out` goes out of scope.
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

void sqliteUcase(sqlite3_context *ctx, int, sqlite3_value **argv) { sqliteCase(ctx, argv, true); }
void sqliteLcase(sqlite3_context *ctx, int, sqlite3_value **argv) { sqliteCase(ctx, argv, false); }

// part: 0 year, 1 month, 2 day
void sqliteDatePart(sqlite3_context *ctx, sqlite3_value **argv, int part)
{
    // Only text values are read, so a number gives NULL. The ISO parse is tried first on texts of
    // 10 bytes or more, and the Jet parse is the fallback.
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT)
        return; // NULL (dates are stored as text)
    const unsigned char *s = sqlite3_value_text(argv[0]);
    const int n = sqlite3_value_bytes(argv[0]);
    const QDateTime dt = n >= 10 ? SqlDialect::parseIsoDateTime(QString::fromLatin1(reinterpret_cast<const char *>(s), n))
                                 : QDateTime();
    QDate d = dt.date();
    if (!d.isValid()) {
        d = SqlDialect::parseJetDate(QString::fromUtf8(reinterpret_cast<const char *>(s), n)).date();
        if (!d.isValid())
            return;
    }
    sqlite3_result_int(ctx, part == 0 ? d.year() : part == 1 ? d.month() : d.day());
}

void sqliteYear(sqlite3_context *ctx, int, sqlite3_value **argv) { sqliteDatePart(ctx, argv, 0); }
void sqliteMonth(sqlite3_context *ctx, int, sqlite3_value **argv) { sqliteDatePart(ctx, argv, 1); }
void sqliteDay(sqlite3_context *ctx, int, sqlite3_value **argv) { sqliteDatePart(ctx, argv, 2); }

void sqliteIif(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // NULL and numeric zero are false. A text value counts by its numeric conversion, so 'abc' is
    // false.
    const bool cond = sqlite3_value_type(argv[0]) != SQLITE_NULL && sqlite3_value_double(argv[0]) != 0.0;
    sqlite3_result_value(ctx, cond ? argv[1] : argv[2]);
}

} // namespace

bool SqlDialect::registerSqliteFunctions(const QSqlDatabase &db, QString *error)
{
    // Registration stops at the first failure; any function registered before it stays registered.
    sqlite3 *h = sqliteHandle(db);
    if (!h) {
        if (error)
            *error = QStringLiteral("not an open SQLite connection");
        return false;
    }
    struct Fn {
        const char *name;
        int args;
        void (*fn)(sqlite3_context *, int, sqlite3_value **);
    };
    const Fn fns[] = {
        {"ucase", 1, sqliteUcase}, {"lcase", 1, sqliteLcase}, {"day", 1, sqliteDay},   {"month", 1, sqliteMonth},
        {"year", 1, sqliteYear},   {"iif", 3, sqliteIif},     {"like", 2, sqliteLike}, {"like", 3, sqliteLike},
    };
    for (const Fn &f : fns) {
        const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
        const int rc = sqlite3_create_function_v2(h, f.name, f.args, flags, nullptr, f.fn, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            if (error)
                *error = QString::fromUtf8(sqlite3_errmsg(h));
            return false;
        }
    }
    return true;
}

QStringList SqlDialect::postgresFunctionDefinitions()
{
    // Each definition begins "create or replace function NAME(", and createPostgresFunctions reads
    // the name from that position. With "strict", a NULL argument gives NULL without running the
    // body. iif is not strict, so a NULL condition takes the else branch.
    return {
        QStringLiteral("create or replace function ucase(text) returns text language sql immutable strict as "
                       "$$ select upper($1) $$"),
        QStringLiteral("create or replace function lcase(text) returns text language sql immutable strict as "
                       "$$ select lower($1) $$"),
        QStringLiteral("create or replace function day(timestamp) returns integer language sql immutable strict as "
                       "$$ select cast(extract(day from $1) as integer) $$"),
        QStringLiteral("create or replace function month(timestamp) returns integer language sql immutable strict as "
                       "$$ select cast(extract(month from $1) as integer) $$"),
        QStringLiteral("create or replace function year(timestamp) returns integer language sql immutable strict as "
                       "$$ select cast(extract(year from $1) as integer) $$"),
        QStringLiteral("create or replace function iif(boolean, anyelement, anyelement) returns anyelement "
                       "language sql immutable as $$ select case when $1 then $2 else $3 end $$"),
    };
}

bool SqlDialect::createPostgresFunctions(const QSqlDatabase &db, QString *error)
{
    // A name already present counts whatever its argument types, so a function of the same name
    // with another signature keeps ours from being created.
    QSet<QString> present;
    {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("select p.proname from pg_proc p join pg_namespace n on n.oid = p.pronamespace "
                                   "where n.nspname = current_schema() and p.proname in "
                                   "('ucase','lcase','day','month','year','iif')"))) {
            if (error)
                *error = q.lastError().text();
            return false;
        }
        while (q.next())
            present.insert(q.value(0).toString());
    }
    bool ok = true;
    for (const QString &def : postgresFunctionDefinitions()) {
        // Splitting on blanks makes section 4 "ucase(text)", and the part before "(" is "ucase".
        const QString name = def.section(QLatin1Char(' '), 4, 4).section(QLatin1Char('('), 0, 0);
        if (present.contains(name))
            continue;
        QSqlQuery q(db);
        // A failure does not stop the loop; error keeps the message of the last failure.
        if (!q.exec(def)) {
            ok = false;
            if (error)
                *error = q.lastError().text();
        }
    }
    return ok;
}

// Tried in order: ISO, then Jet, then the system locale's short and long date-time formats, each
// followed by the same format as a date alone at midnight. Nothing matching gives an invalid
// QDateTime.
QDateTime SqlDialect::parseDateText(const QString &text)
{
    const QString s = text.trimmed();
    QDateTime dt = parseIsoDateTime(s);
    if (!dt.isValid())
        dt = parseJetDate(s);
    if (dt.isValid())
        return dt;
    const QLocale loc;
    for (QLocale::FormatType f : {QLocale::ShortFormat, QLocale::LongFormat}) {
        dt = loc.toDateTime(s, f);
        if (dt.isValid())
            return dt;
        const QDate d = loc.toDate(s, f);
        if (d.isValid())
            return QDateTime(d, QTime(0, 0));
    }
    return {};
}

} // namespace tess
