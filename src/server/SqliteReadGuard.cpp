#include "SqliteReadGuard.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QSet>

namespace tess::SqliteReadGuard {

namespace {

// SQLite's functions the program's statements and views use, and the
// program's own (SqlDialect::registerSqliteFunctions). Left out on purpose:
// instr and replace (their time grows with the product of two lengths and a
// progress handler cannot stop one call; two-argument trim, which has the
// same fault, is replaced by a linear one in install()), glob, zeroblob, randomblob,
// printf, load_extension, fts3_tokenizer, readfile/writefile and the like.
const QSet<QByteArray> &allowedFunctions()
{
    static const QSet<QByteArray> names = {
        // the program's own
        "ucase", "lcase", "day", "month", "year", "iif", "like",
        // values
        "abs", "coalesce", "ifnull", "nullif", "length", "lower", "upper", "ltrim", "rtrim", "trim", "substr",
        "substring", "round", "sign", "typeof", "char", "unicode", "hex", "quote", "likely", "unlikely",
        "likelihood", "random",
        // dates
        "date", "time", "datetime", "julianday", "strftime", "unixepoch",
        // aggregates and windows
        "count", "sum", "total", "avg", "min", "max", "group_concat", "row_number", "rank", "dense_rank",
        "percent_rank", "cume_dist", "ntile", "lag", "lead", "first_value", "last_value", "nth_value"};
    return names;
}

// PRAGMAs that only report (the data layer reads the schema with them); one
// with an argument is a change, except the ones that take a table name.
bool allowedPragma(const QByteArray &name, const char *argument)
{
    static const QSet<QByteArray> tableReports = {"table_info", "table_xinfo", "index_list", "index_info",
                                                   "index_xinfo", "foreign_key_list"};
    static const QSet<QByteArray> plainReports = {"schema_version", "user_version", "data_version", "query_only"};
    if (tableReports.contains(name))
        return true;
    return plainReports.contains(name) && !argument;
}

// SQLite's two-argument trim compares every character of the text with
// every character of the set: |X|·|Y| steps inside one call, which the
// progress handler cannot interrupt. The same results in |X| + |Y| steps.
enum TrimSide { TrimLeft = 1, TrimRight = 2, TrimBoth = 3 };

// Length of the UTF-8 character starting at `p` (at most `left` bytes).
int utf8Length(const unsigned char *p, int left)
{
    int n = *p < 0x80 ? 1 : *p < 0xE0 ? 2 : *p < 0xF0 ? 3 : 4;
    while (n > 1 && (n > left || (p[n - 1] & 0xC0) != 0x80))
        --n;
    return n;
}

quint32 utf8Char(const unsigned char *p, int n)
{
    quint32 c = p[0];
    for (int i = 1; i < n; ++i)
        c = (c << 8) | p[i];
    return c;
}

void linearTrim(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (argc != 2 || sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(context);
    const auto *text = sqlite3_value_text(argv[0]);
    const int textBytes = sqlite3_value_bytes(argv[0]);
    const auto *set = sqlite3_value_text(argv[1]);
    const int setBytes = sqlite3_value_bytes(argv[1]);
    if (!text || !set)
        return sqlite3_result_error_nomem(context);
    QSet<quint32> chars;
    for (int i = 0; i < setBytes;) {
        const int n = utf8Length(set + i, setBytes - i);
        chars.insert(utf8Char(set + i, n));
        i += n;
    }
    const int side = int(reinterpret_cast<quintptr>(sqlite3_user_data(context)));
    int begin = 0, end = textBytes;
    if (side & TrimLeft) {
        while (begin < end) {
            const int n = utf8Length(text + begin, end - begin);
            if (!chars.contains(utf8Char(text + begin, n)))
                break;
            begin += n;
        }
    }
    if (side & TrimRight) {
        while (end > begin) {
            int start = end - 1;
            while (start > begin && (text[start] & 0xC0) == 0x80 && end - start < 4)
                --start;
            if (!chars.contains(utf8Char(text + start, end - start)))
                break;
            end = start;
        }
    }
    sqlite3_result_text(context, reinterpret_cast<const char *>(text + begin), end - begin, SQLITE_TRANSIENT);
}

void replaceQuadraticFunctions(sqlite3 *db)
{
    const struct {
        const char *name;
        TrimSide side;
    } trims[] = {{"trim", TrimBoth}, {"ltrim", TrimLeft}, {"rtrim", TrimRight}};
    for (const auto &t : trims)
        sqlite3_create_function_v2(db, t.name, 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                   reinterpret_cast<void *>(quintptr(t.side)), linearTrim, nullptr, nullptr, nullptr);
}

int authorize(void *, int action, const char *arg1, const char *arg2, const char *, const char *)
{
    return decide(action, arg1, arg2);
}

} // namespace

int decide(int action, const char *arg1, const char *arg2)
{
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_READ:
        // Password hashes never leave the server: the column reads as NULL
        // (denying it would refuse "select * from users", which the program
        // sends).
        if (arg1 && arg2 && qstricmp(arg1, "users") == 0 && qstricmp(arg2, "UPassword") == 0)
            return SQLITE_IGNORE;
        // The feed tokens' hashes are the server's alone.
        if (arg1 && qstricmp(arg1, "FeedToken") == 0)
            return SQLITE_DENY;
        return SQLITE_OK;
    case SQLITE_FUNCTION:
        return arg2 && allowedFunctions().contains(QByteArray(arg2).toLower()) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_PRAGMA:
        return arg1 && allowedPragma(QByteArray(arg1).toLower(), arg2) ? SQLITE_OK : SQLITE_DENY;
    default:
        return SQLITE_DENY;
    }
}

void install(sqlite3 *db, int maxValueBytes)
{
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, maxValueBytes);
    sqlite3_limit(db, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, 2000);
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    replaceQuadraticFunctions(db);
    sqlite3_set_authorizer(db, authorize, nullptr);
}

} // namespace tess::SqliteReadGuard
