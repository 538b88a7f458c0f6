#include "SqliteChangeAuthor.h"

#include "SqlSupport.h"

#include <QtGlobal>

#include <sqlite3.h>

#include <mutex>

namespace tess::SqliteChangeAuthor {

namespace {

struct Author {
    QByteArray user;   // empty: NULL
    QByteArray origin;
};

void answer(sqlite3_context *ctx, const QByteArray &value)
{
    if (value.isEmpty())
        sqlite3_result_null(ctx);
    else
        sqlite3_result_text(ctx, value.constData(), int(value.size()), SQLITE_TRANSIENT);
}

void changeUser(sqlite3_context *ctx, int, sqlite3_value **)
{
    const auto *a = static_cast<const Author *>(sqlite3_user_data(ctx));
    answer(ctx, a ? a->user : QByteArray());
}

void changeOrigin(sqlite3_context *ctx, int, sqlite3_value **)
{
    const auto *a = static_cast<const Author *>(sqlite3_user_data(ctx));
    answer(ctx, a ? a->origin : QByteArray());
}

void forget(void *author) { delete static_cast<Author *>(author); }

// Innocuous: triggers may call them even where the schema is not trusted.
constexpr int kFlags = SQLITE_UTF8 | SQLITE_INNOCUOUS;

int define(sqlite3 *h, Author *user, Author *origin)
{
    // SQLite frees the data through forget() even when a definition fails.
    const int rc = sqlite3_create_function_v2(h, "tess_change_user", 0, kFlags, user, changeUser, nullptr, nullptr,
                                              user ? forget : nullptr);
    if (rc != SQLITE_OK) {
        delete origin;
        return rc;
    }
    return sqlite3_create_function_v2(h, "tess_change_origin", 0, kFlags, origin, changeOrigin, nullptr, nullptr,
                                      origin ? forget : nullptr);
}

int onOpen(sqlite3 *h, const char **, const sqlite3_api_routines *)
{
    return define(h, nullptr, nullptr);
}

} // namespace

void installEverywhere()
{
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_auto_extension(reinterpret_cast<void (*)()>(onOpen)); });
}

bool set(const QSqlDatabase &db, const QString &user, const QString &origin, QString *error)
{
    sqlite3 *h = sqliteHandle(db);
    if (!h) {
        if (error)
            *error = QStringLiteral("not an open SQLite connection");
        return false;
    }
    // Each function owns its copy; SQLite frees the one it replaces.
    auto *forUser = new Author{user.toUtf8(), {}};
    auto *forOrigin = new Author{{}, origin.toUtf8()};
    if (define(h, forUser, forOrigin) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(h));
        return false;
    }
    return true;
}

// Connections opened before anything of ours runs (a test's fixture, a
// tool's own connection) get the functions as well.
Q_CONSTRUCTOR_FUNCTION(installEverywhere)

} // namespace tess::SqliteChangeAuthor
