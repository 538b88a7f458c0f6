#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

namespace tess {

class StatementCache;

// One database transaction: begin(), commit(); anything else rolls back
// when the object goes away. SQLite takes the write lock at once (BEGIN
// IMMEDIATE) so that the busy timeout covers the wait for it, instead of a
// later write failing at once with "database is locked".
class SqlTransaction
{
public:
    SqlTransaction(QSqlDatabase db, bool sqlite);
    ~SqlTransaction();
    SqlTransaction(const SqlTransaction &) = delete;
    SqlTransaction &operator=(const SqlTransaction &) = delete;

    bool begin(QSqlError *error);
    bool commit(QSqlError *error);
    void rollback();
    bool isActive() const { return m_active; }

private:
    QSqlDatabase m_db;
    bool m_sqlite;
    bool m_active = false;
};

// A savepoint inside an open transaction: one save (or read) inside a unit
// of work that fails is undone alone, so the unit is neither left half
// written by that save nor, on PostgreSQL, dead ("current transaction is
// aborted"). Rolled back to unless released.
class SqlSavepoint
{
public:
    // `statements` (SQLite only: PostgreSQL prepares no SAVEPOINT) keeps
    // the savepoint's statements prepared; a unit of work makes one a save.
    explicit SqlSavepoint(QSqlDatabase db, StatementCache *statements = nullptr);
    ~SqlSavepoint();
    SqlSavepoint(const SqlSavepoint &) = delete;
    SqlSavepoint &operator=(const SqlSavepoint &) = delete;

    bool begin(QSqlError *error);
    bool release(QSqlError *error);

private:
    bool run(const QString &sql, QSqlError *error);

    QSqlDatabase m_db;
    StatementCache *m_statements;
    bool m_active = false;
};

} // namespace tess
