#include "SqliteReadGuard.h"

#include "ReadRights.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QSet>
#include <QStringList>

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
        // the program's own, and the calendar filter's
        "tess_reader", "ucase", "lcase", "day", "month", "year", "iif", "like",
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

int authorize(void *gate, int action, const char *arg1, const char *arg2, const char *database, const char *view)
{
    if (!gate)
        return decide(action, arg1, arg2);
    return decideFor(*static_cast<Gate *>(gate), action, arg1, arg2, database, view);
}

// tess_reader(0): 1 for an administrator; (1) the user's key; (2) their
// person's key. NULL while nobody's read runs.
void readerValue(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    const auto *gate = static_cast<const Gate *>(sqlite3_user_data(context));
    if (argc != 1 || !gate->rights)
        return sqlite3_result_null(context);
    switch (sqlite3_value_int(argv[0])) {
    case 0: return sqlite3_result_int(context, gate->rights->isAdministrator() ? 1 : 0);
    case 1: return sqlite3_result_int(context, gate->rights->userKey());
    case 2: return sqlite3_result_int(context, gate->rights->personKey());
    default: return sqlite3_result_null(context);
    }
}

QString quoted(const QString &name) { return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"'; }

// Runs `sql` to its end on `db`; an error text, empty on success.
QString execute(sqlite3 *db, const QString &sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) == SQLITE_OK)
        return {};
    const QString text = QString::fromUtf8(error ? error : "unknown error");
    sqlite3_free(error);
    return text;
}

// The base tables of main that reading `relation` reads, as SQLite's
// authorizer reports them while the statement is prepared.
QSet<QString> tablesRead(sqlite3 *db, const QString &relation)
{
    QSet<QString> tables;
    sqlite3_set_authorizer(
        db,
        [](void *found, int action, const char *table, const char *, const char *database, const char *) {
            if (action == SQLITE_READ && table && database && qstrcmp(database, "main") == 0)
                static_cast<QSet<QString> *>(found)->insert(QString::fromUtf8(table).toLower());
            return SQLITE_OK;
        },
        &tables);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, QStringLiteral("SELECT * FROM main.%1").arg(quoted(relation)).toUtf8().constData(), -1,
                       &stmt, nullptr);
    sqlite3_finalize(stmt);
    sqlite3_set_authorizer(db, nullptr, nullptr);
    return tables;
}

QStringList columnsOf(sqlite3 *db, const QString &relation)
{
    QStringList columns;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, QStringLiteral("PRAGMA main.table_info(%1)").arg(quoted(relation)).toUtf8().constData(),
                           -1, &stmt, nullptr)
        == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW)
            columns << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1))).toLower();
    }
    sqlite3_finalize(stmt);
    return columns;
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

int decideFor(Gate &gate, int action, const char *arg1, const char *arg2, const char *database, const char *view)
{
    const int verdict = decide(action, arg1, arg2);
    if (verdict == SQLITE_DENY || action != SQLITE_READ || !arg1)
        return verdict;
    // The temp schema holds the calendar's filtering views alone.
    if (database && qstrcmp(database, "temp") == 0)
        return verdict;
    const QString table = QString::fromUtf8(arg1);
    const ReadRights *rights = gate.rights;
    bool allowed = rights && rights->mayRead(table);
    // A statement's own text that names main's events (main.Calendar)
    // passes the filtering view by; views reach them on the filter's behalf.
    if (allowed && !view && !rights->isAdministrator() && gate.eventRelations.contains(table.toLower()))
        allowed = false;
    if (allowed)
        return verdict;
    if (gate.refusedTable.isEmpty())
        gate.refusedTable = table;
    return SQLITE_DENY;
}

QString wrapEventRelations(sqlite3 *db, Gate *gate)
{
    sqlite3_create_function_v2(db, "tess_reader", 1, SQLITE_UTF8, gate, readerValue, nullptr, nullptr, nullptr);
    QStringList relations;
    {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT name, type FROM main.sqlite_schema WHERE type IN ('table', 'view')", -1, &stmt,
                           nullptr);
        while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
            const QString name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
            const bool table = qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1)), "table") == 0;
            if (table ? ReadRights::isEventTable(name) : !name.startsWith(QLatin1String("sqlite_"))) {
                bool events = table;
                for (const QString &read : tablesRead(db, name)) {
                    if (!table && ReadRights::isEventTable(read))
                        events = true;
                }
                if (events)
                    relations << name;
            }
        }
        sqlite3_finalize(stmt);
    }
    for (const QString &name : relations) {
        gate->eventRelations.insert(name.toLower());
        const QStringList columns = columnsOf(db, name);
        const QString key = columns.contains(QLatin1String("calendarkey")) ? QStringLiteral("CalendarKey")
                            : columns.contains(QLatin1String("pkey"))     ? QStringLiteral("PKey")
                                                                          : QString();
        // Without an event key nothing filters it: only administrators
        // read it (the authorizer refuses it to the rest).
        if (key.isEmpty())
            continue;
        const QString error = execute(
            db, QStringLiteral("CREATE TEMP VIEW IF NOT EXISTS %1 AS SELECT * FROM main.%1 WHERE tess_reader(0) = 1 "
                               "OR %2 IN (SELECT PKey FROM main.Calendar WHERE UserRecord = tess_reader(1) "
                               "UNION ALL SELECT CalendarKey FROM main.CalParticipant "
                               "WHERE tess_reader(2) > 0 AND PersonKey = tess_reader(2))")
                    .arg(quoted(name), key));
        if (!error.isEmpty())
            return QStringLiteral("The calendar's filter cannot be made: %1").arg(error);
    }
    return {};
}

void install(sqlite3 *db, int maxValueBytes, Gate *gate)
{
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, maxValueBytes);
    sqlite3_limit(db, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, 2000);
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    replaceQuadraticFunctions(db);
    sqlite3_set_authorizer(db, authorize, gate);
}

} // namespace tess::SqliteReadGuard
