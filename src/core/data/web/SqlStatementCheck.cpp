#include "SqlStatementCheck.h"

namespace tess {

bool SqlStatementCheck::isSingleSelect(const QString &sql, QString *why)
{
    auto refuse = [why](const QString &text) {
        if (why)
            *why = text;
        return false;
    };
    QString firstWord;
    bool inFirstWord = false;
    bool firstWordDone = false;
    bool separatorSeen = false;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        // Comments.
        if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n')
                ++i;
            if (inFirstWord) {
                inFirstWord = false;
                firstWordDone = true;
            }
            continue;
        }
        if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            if (end < 0)
                return refuse(QStringLiteral("The query has an unterminated comment."));
            i = end + 1;
            if (inFirstWord) {
                inFirstWord = false;
                firstWordDone = true;
            }
            continue;
        }
        // This makes "SELECT 1; -- note" pass, while "SELECT 1; SELECT 2" and "SELECT 1;;" are
        // refused, since the second `;` is not a space.
        if (separatorSeen && !c.isSpace())
            return refuse(QStringLiteral("Only one statement may be sent."));
        // Literals and quoted names.
        if (c == u'\'' || c == u'"' || c == u'[' || c == u'`') {
            // A doubled closing character stays inside the span for quotes and backticks, so
            // 'it''s' is one literal. For brackets the first `]` always closes.
            const QChar close = c == u'[' ? QChar(u']') : c;
            qsizetype j = i + 1;
            for (;; ++j) {
                if (j >= n)
                    return refuse(QStringLiteral("The query has an unterminated quote."));
                if (sql[j] == close) {
                    if (close != u']' && j + 1 < n && sql[j + 1] == close) {
                        ++j; // doubled quote inside the literal
                        continue;
                    }
                    break;
                }
            }
            i = j;
            if (inFirstWord) {
                inFirstWord = false;
                firstWordDone = true;
            }
            // A quote met before any word, as in "'x' SELECT", is refused; a quote right after the
            // word, as in "SELECT'a'", ends the word.
            if (!firstWordDone)
                return refuse(QStringLiteral("Only SELECT statements are answered."));
            continue;
        }
        if (c == u';') {
            separatorSeen = true;
            continue;
        }
        // The first word is made of letters and underscores and ends at the first other character.
        // A non-space character before any letter, such as the `(` of "(SELECT 1)", is refused.
        if (!firstWordDone) {
            if (c.isLetter() || c == u'_') {
                inFirstWord = true;
                firstWord += c;
                continue;
            }
            if (inFirstWord) {
                inFirstWord = false;
                firstWordDone = true;
            } else if (!c.isSpace()) {
                return refuse(QStringLiteral("Only SELECT statements are answered."));
            }
        }
    }
    // Empty or comment-only text leaves firstWord empty and is refused here.
    if (firstWord.compare(QLatin1String("select"), Qt::CaseInsensitive) != 0
        && firstWord.compare(QLatin1String("with"), Qt::CaseInsensitive) != 0)
        return refuse(QStringLiteral("Only SELECT statements are answered."));
    return true;
}

} // namespace tess
