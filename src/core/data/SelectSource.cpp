/*
 * Finds the one table or view a SELECT reads by working on its tokens with spaces and comments
 * dropped. The text must start with "select". Every top-level token before the top-level "from"
 * can be recorded in the spelling map. After "from" it reads one name, which may be
 * schema-qualified, then an optional alias, and then expects a clause that ends the relation, a
 * ";" or the end of the text. A top-level union, join, intersect or except anywhere after that
 * makes the result empty.
 */
#include "SelectSource.h"

#include "SqlDialect.h"

#include <QVector>

namespace tess {

QString singleRelation(const QString &sql, QHash<QString, QString> *spelling)
{
    const QVector<SqlToken> all = SqlDialect::tokenize(sql);
    // Holds pointers into `all`, which is const and outlives this vector, so the pointers stay
    // valid.
    QVector<const SqlToken *> t;
    for (const SqlToken &tok : all)
        if (tok.kind != SqlToken::Space && tok.kind != SqlToken::Comment)
            t.append(&tok);
    auto isWord = [&](int i, const char *w) {
        return i < t.size() && t[i]->kind == SqlToken::Word && t[i]->text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    };
    auto isSym = [&](int i, const char *s) {
        return i < t.size() && t[i]->kind == SqlToken::Symbol && t[i]->text == QLatin1String(s);
    };
    if (!isWord(0, "select"))
        return QString();
    // depth counts open parentheses, so a "from" inside a subquery or call in the select list is
    // skipped: in "select (select 1 from a) from b" only the second "from" is taken.
    int depth = 0, from = -1;
    for (int i = 1; i < t.size(); ++i) {
        if (isSym(i, "("))
            ++depth;
        else if (isSym(i, ")"))
            --depth;
        else if (depth == 0 && isWord(i, "from")) {
            from = i;
            break;
        } else if (depth == 0 && spelling && t[i]->kind == SqlToken::Word)
            spelling->insert(t[i]->text.toCaseFolded(), t[i]->text);
        else if (depth == 0 && spelling && t[i]->kind == SqlToken::QuotedIdent && t[i]->text.size() > 2)
            spelling->insert(t[i]->text.mid(1, t[i]->text.size() - 2).toCaseFolded(), t[i]->text.mid(1, t[i]->text.size() - 2));
    }
    // There is no top-level "from", or nothing follows it.
    if (from < 0 || from + 1 >= t.size())
        return QString();
    int i = from + 1;
    auto identText = [&](int k) -> QString {
        if (t[k]->kind == SqlToken::Word)
            return t[k]->text;
        if (t[k]->kind == SqlToken::QuotedIdent && t[k]->text.size() > 2)
            return t[k]->text.mid(1, t[k]->text.size() - 2);
        return QString();
    };
    QString name = identText(i);
    if (name.isEmpty())
        return QString();
    ++i;
    // Only the part after the dot is returned: "public.orders o" gives "orders".
    if (isSym(i, ".") && i + 1 < t.size()) { // schema.name
        name = identText(i + 1);
        if (name.isEmpty())
            return QString();
        i += 2;
    }
    static const char *const enders[] = {"where", "order", "group", "having", "limit", "offset", "for"};
    auto isEnder = [&](int k) {
        if (k >= t.size() || isSym(k, ";"))
            return true;
        for (const char *e : enders)
            if (isWord(k, e))
                return true;
        return false;
    };
    // A comma is a Symbol and not a name, so "from a, b" returns empty here. A join keyword where
    // the alias would be also means a second relation.
    if (!isEnder(i)) { // alias
        if (isWord(i, "as"))
            ++i;
        if (i < t.size() && (t[i]->kind == SqlToken::Word || t[i]->kind == SqlToken::QuotedIdent)
            && !isWord(i, "join") && !isWord(i, "inner") && !isWord(i, "left") && !isWord(i, "right")
            && !isWord(i, "full") && !isWord(i, "cross") && !isWord(i, "natural") && !isWord(i, "union"))
            ++i;
        else
            return QString();
    }
    // After the alias only an ending clause may follow, so "from a b c" returns empty.
    if (!isEnder(i))
        return QString();
    // Nothing after may bring in a second relation at the top level.
    depth = 0;
    // Parenthesised text is skipped, so a join inside a subquery in the where clause does not
    // reject the statement.
    for (int k = i; k < t.size(); ++k) {
        if (isSym(k, "("))
            ++depth;
        else if (isSym(k, ")"))
            --depth;
        else if (depth == 0 && (isWord(k, "union") || isWord(k, "join") || isWord(k, "intersect") || isWord(k, "except")))
            return QString();
    }
    return name;
}

} // namespace tess
