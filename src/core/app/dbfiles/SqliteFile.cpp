/*
 * Wraps one raw sqlite3 handle. The constructor opens it with the flags of the chosen mode and
 * restricts what the file's schema may do. queryTexts runs one statement and collects its first
 * column. Errors are kept as text prefixed with the path.
 */
#include "SqliteFile.h"

#include <QFile>
#include <QStringList>

#include <sqlite3.h>

namespace tess {

namespace {
// A writer holding the file may make a read wait; give it time to commit.
constexpr int BusyTimeoutMs = 10000;
} // namespace

SqliteFile::SqliteFile(const QString &path, Mode mode) : m_path(path)
{
    // NOMUTEX leaves out SQLite's per-connection mutex, so a handle must not be used by two
    // threads at once.
    int flags = SQLITE_OPEN_NOMUTEX;
    switch (mode) {
    case Mode::ReadOnly: flags |= SQLITE_OPEN_READONLY; break;
    case Mode::ReadWrite: flags |= SQLITE_OPEN_READWRITE; break;
    case Mode::Create: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
    }
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // sqlite3_open_v2 usually returns a handle even on failure, so the message is read before
        // that handle is closed.
        setErrorFromHandle(path);
        sqlite3_close(m_db);
        m_db = nullptr;
        return;
    }
    // Extended codes are on, so callers mask with 0xff to get the primary code.
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, BusyTimeoutMs);
    // Defensive mode, an untrusted schema and no triggers or views keep the file's schema from
    // running code when it is read.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
}

SqliteFile::~SqliteFile()
{
    if (m_db)
        sqlite3_close_v2(m_db);
}

void SqliteFile::setErrorFromHandle(const QString &what)
{
    m_error = what + QStringLiteral(": ")
        + (m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory"));
}

bool SqliteFile::queryTexts(const char *sql, QStringList *texts)
{
    if (!m_db)
        return false;
    sqlite3_stmt *stmt = nullptr;
    // Only the first statement of `sql` is prepared; any text after it is ignored.
    if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        setErrorFromHandle(m_path);
        sqlite3_finalize(stmt);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
        // A NULL value is appended as a null text, so every row still adds one element.
        texts->append(text ? QString::fromUtf8(text) : QString());
    }
    // On failure `texts` may already hold the rows read before the error.
    if (rc != SQLITE_DONE)
        setErrorFromHandle(m_path);
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

bool SqliteFile::hasSqliteHeader(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // 16 bytes including the final NUL; a shorter file reads fewer bytes and does not match.
    static const QByteArray header("SQLite format 3\0", 16);
    return f.read(16) == header;
}

} // namespace tess
