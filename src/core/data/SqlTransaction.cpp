/*
 * Wraps a transaction and a savepoint in objects that undo their work when destroyed unless it was
 * finished. SqlTransaction sends BEGIN IMMEDIATE, COMMIT and ROLLBACK as SQL on SQLite and uses
 * QSqlDatabase's transaction calls otherwise. SqlSavepoint always uses one fixed name, so in
 * nested use each release or rollback acts on the innermost savepoint of that name. Its statements
 * go through a StatementCache when one is given, and otherwise through a fresh QSqlQuery.
 */
#include "SqlTransaction.h"

#include "StatementCache.h"

#include <QSqlQuery>

#include <utility>

namespace tess {

namespace {

bool run(QSqlDatabase &db, const QString &sql, QSqlError *error)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    if (error)
        *error = q.lastError();
    return false;
}

// Savepoints of a unit nest; the innermost of a name is the one meant.
const QString kSavepoint = QStringLiteral("tessarine_step");

} // namespace

SqlTransaction::SqlTransaction(QSqlDatabase db, bool sqlite) : m_db(std::move(db)), m_sqlite(sqlite) {}

// After commit() m_active is false, so only an unfinished transaction is rolled back here.
SqlTransaction::~SqlTransaction() { rollback(); }

bool SqlTransaction::begin(QSqlError *error)
{
    if (m_sqlite) {
        if (!run(m_db, QStringLiteral("BEGIN IMMEDIATE"), error))
            return false;
    } else if (!m_db.transaction()) {
        *error = m_db.lastError();
        return false;
    }
    m_active = true;
    return true;
}

bool SqlTransaction::commit(QSqlError *error)
{
    if (m_sqlite) {
        if (!run(m_db, QStringLiteral("COMMIT"), error))
            return false;
    } else if (!m_db.commit()) {
        *error = m_db.lastError();
        return false;
    }
    m_active = false;
    return true;
}

void SqlTransaction::rollback()
{
    if (!m_active)
        return;
    // The flag is cleared before the rollback, and its errors are dropped, so a failing ROLLBACK
    // is never tried twice.
    m_active = false;
    if (m_sqlite)
        run(m_db, QStringLiteral("ROLLBACK"), nullptr);
    else
        m_db.rollback();
}

SqlSavepoint::SqlSavepoint(QSqlDatabase db, StatementCache *statements)
    : m_db(std::move(db)), m_statements(statements)
{
}

SqlSavepoint::~SqlSavepoint()
{
    if (!m_active)
        return;
    // Back to the savepoint, then drop it (ROLLBACK TO keeps it).
    run(QStringLiteral("ROLLBACK TO SAVEPOINT ") + kSavepoint, nullptr);
    // Without this RELEASE the savepoint would stay open beneath later savepoints of the same
    // name.
    run(QStringLiteral("RELEASE SAVEPOINT ") + kSavepoint, nullptr);
}

bool SqlSavepoint::run(const QString &sql, QSqlError *error)
{
    if (!m_statements)
        return tess::run(m_db, sql, error);
    // The statement is taken from the cache for this connection and text, so repeated savepoints
    // reuse what was already prepared.
    StatementCache::Lease q = m_statements->take(m_db, sql);
    if (q.exec())
        return true;
    if (error)
        *error = q.lastError();
    return false;
}

bool SqlSavepoint::begin(QSqlError *error)
{
    if (!run(QStringLiteral("SAVEPOINT ") + kSavepoint, error))
        return false;
    // The flag is set only after SAVEPOINT succeeded, so after a failed begin the destructor has
    // nothing to undo.
    m_active = true;
    return true;
}

bool SqlSavepoint::release(QSqlError *error)
{
    if (!run(QStringLiteral("RELEASE SAVEPOINT ") + kSavepoint, error))
        return false;
    m_active = false;
    return true;
}

} // namespace tess
