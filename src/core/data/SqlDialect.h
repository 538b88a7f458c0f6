#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>
#include <QVector>

class QSqlDatabase;

namespace tess {

// One token of an SQL text. The tokenizer never changes the text: joining
// the `text` of every token gives the input back, character for character.
struct SqlToken {
    enum Kind {
        Space,        // blanks, tabs, line breaks
        Comment,      // -- to end of line, /* ... */
        Word,         // identifier or keyword (letters, digits, _, $)
        QuotedIdent,  // "name", [name], `name`
        String,       // 'text' ('' inside stands for one quote)
        Number,       // 12, 1.5, .5, 1e3
        DateLiteral,  // #05/01/2024#
        Symbol,       // ( ) , ; . and operators: = <> <= >= != < > & || + - * / % ?
    };
    Kind kind;
    QString text;
};

// Translates the Jet forms that the program's SQL texts contain so the same
// text runs on SQLite and PostgreSQL. It works on tokens: string literals
// and quoted identifiers are never rewritten. LIKE patterns keep their
// text: * and ? are plain characters, % and _ the wildcards, and an escape
// character only where an ESCAPE clause names one (on PostgreSQL a LIKE
// without the clause gets ESCAPE '', since \ would escape there by default).
//
// | Jet form                    | SQLite                               | PostgreSQL                          |
// |-----------------------------|--------------------------------------|-------------------------------------|
// | select [distinct] top N ... | select ... LIMIT N (end of the select, also in a sub-select) | same |
// | #mm/dd/yyyy[ hh:nn[:ss]]#   | '2024-05-01 00:00:00'                | TIMESTAMP '2024-05-01 00:00:00'     |
// | ucase(x) / lcase(x)         | ucase(x) / lcase(x) (registered, Unicode-aware) | upper(x) / lower(x)      |
// | iif(c, a, b)                | (CASE WHEN c THEN a ELSE b END)      | same                                |
// | day/month/year(x)           | day(x) ... (registered)              | CAST(EXTRACT(DAY FROM x) AS INTEGER)|
// | str(x)                      | CAST(x AS TEXT) (no leading blank)   | same                                |
// | len(x)                      | length(x)                            | length(x)                           |
// | mid(x, s[, n])              | substr(x, s[, n])                    | same                                |
// | left(x, n)                  | substr(x, 1, n)                      | same                                |
// | right(x, n)                 | CASE WHEN n > 0 THEN substr(x, -(n)) ELSE '' END | right(x, n)             |
// | nz(x, y)                    | coalesce(x, y)                       | same                                |
// | now()                       | datetime('now','localtime')          | LOCALTIMESTAMP(0)                   |
// | date()                      | datetime('now','localtime','start of day') | CAST(CURRENT_DATE AS TIMESTAMP) |
// | true / false                | -1 / 0 (Jet's values)                | same                                |
// | a & b                       | a || b                               | same                                |
// | [name]                      | "name"                               | same                                |
// | distinctrow                 | distinct                             | same                                |
// | x LIKE 'a%b_'               | x LIKE 'a%b_' (LIKE registered: Unicode-aware, case-insensitive) | x ILIKE 'a%b_' ESCAPE '' |
// | x LIKE 'a\%' ESCAPE '\'      | same                                 | x ILIKE 'a\%' ESCAPE '\'            |
//
// Dates are stored in SQLite as text in the one format "yyyy-MM-dd HH:mm:ss"
// (sqliteDateFormat()), so that text comparison with the translated date
// literals orders them; the gateway binds QDateTime values in that format.
class SqlDialect
{
public:
    enum class Engine { SQLite, PostgreSQL, Generic };

    explicit SqlDialect(Engine engine = Engine::SQLite) : m_engine(engine) {}
    Engine engine() const { return m_engine; }
    void setEngine(Engine engine) { m_engine = engine; }

    QString translate(const QString &jetSql) const;

    // The literal for a date value on this engine.
    QString dateLiteral(const QDateTime &value) const;

    static QVector<SqlToken> tokenize(QStringView sql);

    // `sql` with each ? mark (outside strings and names) replaced by the
    // literal of the next of `values`, for a server that takes SQL text
    // only: null as NULL, booleans as -1 / 0, numbers as written, dates as
    // Jet date literals, anything else as a quoted string. Marks without a
    // value stay.
    static QString withValues(const QString &sql, const QVector<QVariant> &values);

    // "yyyy-MM-dd HH:mm:ss": the stored and bound form of dates (both engines).
    static QString sqliteDateFormat() { return QStringLiteral("yyyy-MM-dd HH:mm:ss"); }
    static QString toDateText(const QDateTime &value);
    // Parses "yyyy-MM-dd", "yyyy-MM-dd hh:mm[:ss[.zzz]]" and the same with
    // "T"; an invalid QDateTime otherwise. Fast: used for every loaded value.
    static QDateTime parseIsoDateTime(QStringView text);
    // The inside of a Jet date literal: "mm/dd/yyyy[ hh:nn[:ss] [AM|PM]]"
    // (any of / . - as separator) or "yyyy-mm-dd[ hh:nn[:ss]]".
    static QDateTime parseJetDate(QStringView text);
    // A date typed or stored as text: ISO, a Jet literal, then the user's
    // short or long date (and time) format. Invalid when none fits.
    static QDateTime parseDateText(const QString &text);

    // SQLite: registers ucase, lcase, day, month, year, iif and a LIKE that
    // ignores letter case beyond ASCII (like(pattern, text[, escape])) on the
    // connection. False (with a reason) when the handle is not SQLite's.
    static bool registerSqliteFunctions(const QSqlDatabase &db, QString *error = nullptr);
    // PostgreSQL: the definitions of ucase, lcase, day, month, year, iif.
    static QStringList postgresFunctionDefinitions();
    // Creates those that are missing in the current schema. False with a
    // reason when one cannot be created (for example without the right to).
    static bool createPostgresFunctions(const QSqlDatabase &db, QString *error = nullptr);

    // SQL LIKE matching as the registered SQLite function does it: % any
    // run, _ one character, without regard to case (Unicode case folding).
    static bool likeMatch(QStringView pattern, QStringView text, QChar escape = QChar());

private:
    Engine m_engine;
};

} // namespace tess
