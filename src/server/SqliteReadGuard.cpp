#include "SqliteReadGuard.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QSet>

namespace tess::SqliteReadGuard {

namespace {

// SQLite's functions the program's statements and views use, and the
// program's own (SqlDialect::registerSqliteFunctions). Left out on purpose:
// instr and replace (their time grows with the product of two lengths and a
// progress handler cannot stop one call), glob, zeroblob, randomblob,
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
    sqlite3_set_authorizer(db, authorize, nullptr);
}

} // namespace tess::SqliteReadGuard
