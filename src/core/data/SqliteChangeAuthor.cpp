#include "SqliteChangeAuthor.h"

#include "SqlSupport.h"

#include <sqlite3.h>

namespace tess::SqliteChangeAuthor {

namespace {

// Each function answers the text it was defined with (empty: NULL).
void answer(sqlite3_context *ctx, int, sqlite3_value **)
{
    const auto *value = static_cast<const QByteArray *>(sqlite3_user_data(ctx));
    if (value->isEmpty())
        sqlite3_result_null(ctx);
    else
        sqlite3_result_text(ctx, value->constData(), int(value->size()), SQLITE_TRANSIENT);
}

void forget(void *value) { delete static_cast<QByteArray *>(value); }

// Innocuous: triggers may call them even where the schema is not trusted.
constexpr int kFlags = SQLITE_UTF8 | SQLITE_INNOCUOUS;

// SQLite frees the value through forget(), also when the definition fails,
// and frees the one a definition replaces.
int define(sqlite3 *h, const char *name, const QString &value)
{
    return sqlite3_create_function_v2(h, name, 0, kFlags, new QByteArray(value.toUtf8()), answer, nullptr, nullptr,
                                      forget);
}

} // namespace

bool set(const QSqlDatabase &db, const QString &user, const QString &origin, QString *error)
{
    sqlite3 *h = sqliteHandle(db);
    if (!h) {
        if (error)
            *error = QStringLiteral("not an open SQLite connection");
        return false;
    }
    if (define(h, "tess_change_user", user) != SQLITE_OK || define(h, "tess_change_origin", origin) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(h));
        return false;
    }
    // The row the log's trigger just wrote gets its author; the trigger
    // lives with the connection and is made once.
    char *message = nullptr;
    const int rc = sqlite3_exec(h,
                                "CREATE TEMP TRIGGER IF NOT EXISTS changelog_author AFTER INSERT ON main.ChangeLog "
                                "BEGIN UPDATE ChangeLog SET UserName = tess_change_user(), "
                                "Origin = tess_change_origin() WHERE Seq = NEW.Seq; END",
                                nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(message ? message : sqlite3_errstr(rc));
        sqlite3_free(message);
        return false;
    }
    return true;
}

} // namespace tess::SqliteChangeAuthor
