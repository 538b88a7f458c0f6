/*
 * Runs write statements directly through the SQLite C API and keeps the prepared statements of one
 * connection handle, keyed by their SQL text. statement() reuses a kept statement or prepares a
 * new one. It drops every kept statement when the handle changes or the store is full. run() binds
 * the values in order with the Qt driver's type mapping and steps once. It reports the changed
 * rows, the insert id or a QSqlError through Outcome, then resets the statement for its next use.
 */
#include "SqliteWrites.h"

#include <QByteArray>
#include <QDateTime>

#include <sqlite3.h>

namespace tess {

namespace {

// Null as the Qt driver sees it: a null text, bytes or date count as NULL.
bool boundAsNull(const QVariant &v)
{
    if (v.isNull())
        return true;
    switch (v.typeId()) {
    // Only a null QString counts as NULL; an empty but non-null one binds as empty text.
    case QMetaType::QString: return static_cast<const QString *>(v.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray *>(v.constData())->isNull();
    case QMetaType::QDateTime: return static_cast<const QDateTime *>(v.constData())->isNull();
    case QMetaType::QDate: return static_cast<const QDate *>(v.constData())->isNull();
    case QMetaType::QTime: return static_cast<const QTime *>(v.constData())->isNull();
    default: return false;
    }
}

int bindText(sqlite3_stmt *stmt, int i, const QString &text)
{
    // The length is in bytes, so 3 characters give 6; SQLITE_TRANSIENT makes SQLite copy the text,
    // which may come from a temporary.
    return sqlite3_bind_text16(stmt, i, text.utf16(), int(text.size() * qsizetype(sizeof(QChar))), SQLITE_TRANSIENT);
}

// The Qt driver's mapping of value types to SQLite's.
int bindOne(sqlite3_stmt *stmt, int i, const QVariant &v)
{
    // This check comes before the typed cases, so a null value of any type binds NULL.
    if (boundAsNull(v))
        return sqlite3_bind_null(stmt, i);
    switch (v.typeId()) {
    case QMetaType::QByteArray: {
        const auto *bytes = static_cast<const QByteArray *>(v.constData());
        return sqlite3_bind_blob(stmt, i, bytes->constData(), int(bytes->size()), SQLITE_TRANSIENT);
    }
    case QMetaType::Int:
    // Booleans bind as 1 and 0 here, through toInt.
    case QMetaType::Bool: return sqlite3_bind_int(stmt, i, v.toInt());
    case QMetaType::Double: return sqlite3_bind_double(stmt, i, v.toDouble());
    case QMetaType::UInt:
    // UInt goes through int64, so 3000000000 keeps its positive value instead of wrapping as a
    // 32-bit int.
    case QMetaType::LongLong: return sqlite3_bind_int64(stmt, i, v.toLongLong());
    // Date-times and times bind as ISO text with milliseconds and a T separator, not in the
    // gateway's stored date format.
    case QMetaType::QDateTime: return bindText(stmt, i, v.toDateTime().toString(Qt::ISODateWithMs));
    case QMetaType::QTime: return bindText(stmt, i, v.toTime().toString(Qt::ISODateWithMs));
    case QMetaType::QString: return bindText(stmt, i, *static_cast<const QString *>(v.constData()));
    default: return bindText(stmt, i, v.toString());
    }
}

QSqlError failure(sqlite3 *handle, const QString &driverText, int rc)
{
    return QSqlError(driverText, QString::fromUtf8(sqlite3_errmsg(handle)), QSqlError::StatementError,
                     QString::number(rc));
}

} // namespace

SqliteWrites::SqliteWrites(int capacity) : m_capacity(capacity) {}

SqliteWrites::~SqliteWrites() { clear(); }

void SqliteWrites::clear()
{
    for (sqlite3_stmt *stmt : std::as_const(m_byText))
        sqlite3_finalize(stmt);
    m_byText.clear();
    m_handle = nullptr;
}

sqlite3_stmt *SqliteWrites::statement(sqlite3 *handle, const QString &text, int *rc)
{
    *rc = SQLITE_OK;
    if (handle != m_handle) { // another connection: its statements are not ours
        clear();
        m_handle = handle;
    }
    // An unknown text gives nullptr and falls through to preparing it.
    if (sqlite3_stmt *kept = m_byText.value(text))
        return kept;
    sqlite3_stmt *stmt = nullptr;
    const QByteArray sql = text.toUtf8();
    *rc = sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &stmt, nullptr);
    // A text that holds no statement prepares with SQLITE_OK but a null stmt; it is treated as a
    // failure, and run() reports it as SQLITE_MISUSE.
    if (*rc != SQLITE_OK || !stmt) {
        sqlite3_finalize(stmt);
        return nullptr;
    }
    // The check runs after a successful prepare, so with capacity 2 a third distinct text
    // finalizes the first two and is then kept alone.
    if (m_byText.size() >= m_capacity) { // many shapes: start again rather than track which are old
        clear();
        m_handle = handle;
    }
    m_byText.insert(text, stmt);
    return stmt;
}

bool SqliteWrites::run(sqlite3 *handle, const QString &text, const QVector<QVariant> &binds, Outcome *outcome)
{
    *outcome = {};
    int rc = SQLITE_OK;
    sqlite3_stmt *stmt = statement(handle, text, &rc);
    if (!stmt) {
        outcome->error = failure(handle, QStringLiteral("Unable to execute statement"), rc == SQLITE_OK ? SQLITE_MISUSE : rc);
        return false;
    }
    // A wrong count fails before anything is bound: a statement with two marks and three values is
    // never run.
    if (sqlite3_bind_parameter_count(stmt) != binds.size()) {
        outcome->error = QSqlError(QStringLiteral("Parameter count mismatch"), QString(), QSqlError::StatementError);
        return false;
    }
    // Binding stops at the first error; that code skips the step and becomes the reported error.
    for (int k = 0; k < binds.size() && rc == SQLITE_OK; ++k)
        rc = bindOne(stmt, k + 1, binds[k]);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(stmt);
    const bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
    if (ok) {
        outcome->changes = sqlite3_changes(handle);
        // SQLite keeps the last inserted rowid per connection, so an UPDATE's outcome can carry
        // the id of an earlier insert; an id of 0 leaves insertId unset.
        if (const sqlite3_int64 id = sqlite3_last_insert_rowid(handle))
            outcome->insertId = qint64(id);
    } else {
        outcome->error = failure(handle, QStringLiteral("Unable to fetch row"), rc);
    }
    // The reset and cleared bindings leave the kept statement holding no state or values from this
    // call when it is used again.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return ok;
}

} // namespace tess
