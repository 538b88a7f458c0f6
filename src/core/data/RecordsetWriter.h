#pragma once

#include "DataError.h"
#include "StatementCache.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

namespace tess {

class Recordset;

// Writes the pending rows of a recordset as INSERT, UPDATE and DELETE
// statements (bound parameters, prepared once per text) on a connection
// whose transaction the caller holds. The row's table is the base table of
// its key field; updates and deletes find their row by key plus the
// original values of the changed columns (NULL-safe), and no row found is
// an UpdateConflict. The recordset itself changes only in finish(), after
// the caller has committed: until then a failure leaves it as it was.
class RecordsetWriter
{
public:
    // `postgres`: PostgreSQL, directly or through ODBC (RETURNING, IS NOT
    // DISTINCT FROM). Statements are kept in `statements` (the
    // connection's) for the next save of the same shape; without it, for
    // this save only.
    RecordsetWriter(QSqlDatabase db, bool sqlite, bool postgres, StatementCache *statements = nullptr);
    ~RecordsetWriter();
    RecordsetWriter(const RecordsetWriter &) = delete;
    RecordsetWriter &operator=(const RecordsetWriter &) = delete;

    // Checks that `rs` can be written back (NotUpdatable otherwise); no
    // statement runs.
    DataStatus prepare(const Recordset &rs);
    // Fields (by position) a writer sets on its own on every changed row:
    // who changed it and when. Each UPDATE writes them as they stand and
    // never compares them with their originals, so a save of other columns
    // meanwhile is no conflict.
    void setStampFields(const QVector<int> &fields) { m_stamps = fields; }
    // Runs the statements for every pending row of `rs` (after prepare()).
    DataStatus write(const Recordset &rs);
    // Frees the prepared statements (before the caller commits).
    void releaseStatements();
    // After the commit: new rows take the keys the database gave them and
    // every change is accepted.
    void finish(Recordset &rs);

private:
    // Runs one statement: on SQLite straight on the engine (`out` stays
    // empty), elsewhere through a kept Qt statement left in `out` (where
    // PostgreSQL's RETURNING is read).
    bool run(const QString &sql, const QVector<QVariant> &binds, std::optional<StatementCache::Lease> &out);
    int changes(std::optional<StatementCache::Lease> &ran) const;
    QVariant insertId(std::optional<StatementCache::Lease> &ran) const;
    void addSame(int column, const QVariant &original, QStringList &where, QVector<QVariant> &binds) const;

    struct Assigned {
        size_t row;
        int column;
        QVariant value;
    };

    QSqlDatabase m_db;
    bool m_sqlite;
    bool m_postgres;
    sqlite3 *m_sqliteHandle; // SQLite: the engine's connection, written to straight
    QString m_table;
    QVector<int> m_columns; // fields of the base table
    QVector<int> m_keys;
    QVector<int> m_stamps;
    const Recordset *m_rs = nullptr;
    std::vector<Assigned> m_assigned;
    QSqlError m_error;
    SqliteWrites::Outcome m_ran; // the last statement run on the engine
    StatementCache m_own{16};
    StatementCache *m_statements;
};

} // namespace tess
