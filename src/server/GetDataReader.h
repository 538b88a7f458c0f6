#pragma once

#include <QSet>

#include "ReadRights.h"
#include "SqliteReadGuard.h"
#include "core/data/DataGateway.h"
#include "core/data/RelationCatalog.h"

#include <chrono>
#include <functional>
#include <optional>

struct pg_conn;

namespace tess {

class RunningStatements;

// The connection one worker answers getdata through. What a client's text
// may do is decided by the database, not by reading the text: on SQLite an
// authorizer (SqliteReadGuard), query_only and a progress handler that ends
// a statement at its deadline; on PostgreSQL a role that may only SELECT
// (--pg-read), a read-only transaction that is always rolled back, a
// statement timeout and search path the server sets inside that
// transaction, the session reset after it, and the text parsed by
// PostgreSQL as one prepared statement (the extended protocol refuses a
// text holding several) before it runs. What a read reaches is the user's
// (ReadRights), decided by the database as well: the SQLite authorizer and
// the calendar's filtering views (SqliteReadGuard), and on PostgreSQL the
// read role's views (PostgresReadGate), told whose read runs by a row the
// owner connection writes. An answer that grows past the
// largest one sent is dropped as it grows, and a connection the database
// closed is replaced (a read it broke runs once more on the new one).
class GetDataReader
{
public:
    GetDataReader(const ConnectionSettings &settings, int statementTimeoutMs, qint64 maxAnswerBytes);
    ~GetDataReader();

    // PostgreSQL: the owner connection that tells the database whose read
    // runs (without it every read is refused there).
    void setOwner(DataGateway *owner) { m_owner = owner; }
    // Where the connection a read runs on is listed while it runs (a
    // stopping server cancels it).
    void setRunning(RunningStatements *running) { m_running = running; }

    DataStatus open(Recordset &rs, const QString &sql, const ReadRights &rights);

    using ColumnFilter = std::function<bool(const FieldInfo &field)>;
    // The answer to `sql` as rowset XML, without the columns `hidden`
    // names; `rows` counts its rows. Rows are written as the engine steps
    // them where every column's type is known before the first row, else
    // (an expression on SQLite, typed by its values) read whole first.
    DataStatus answer(const QString &sql, const ReadRights &rights, const ColumnFilter &hidden, QByteArray *xml,
                      int *rows);

    // The largest value a read may make or a write may store, for an
    // answer of at most `maxAnswerBytes`.
    static int maxValueBytes(qint64 maxAnswerBytes);
    // The refusal of an answer larger than `maxAnswerBytes`.
    static DataStatus answerTooLarge(qint64 maxAnswerBytes);

private:
    using Read = std::function<DataStatus(QSqlDatabase &db)>;
    // `read` on a guarded connection, once more on a new one where the
    // database closed it under the read.
    DataStatus guarded(const QString &sql, const ReadRights &rights, const Read &read);
    DataStatus guardedOnce(const QString &sql, const Read &read);
    DataStatus prepareSqlite(QSqlDatabase &db);
    DataStatus openPostgres(QSqlDatabase &db, const QString &sql, const Read &read);
    // The read itself, each row measured as it comes (checkRow).
    DataStatus read(QSqlDatabase &db, Recordset &rs, const QString &sql);
    DataStatus streamAnswer(QSqlDatabase &db, const QString &sql, const ColumnFilter &hidden, QByteArray *xml,
                            int *rows, bool *typedByValues);
    DataStatus checkRow(const QVector<QVariant> &values);
    DataStatus tooLarge();

    DataGateway m_gateway; // the connection and its dialect
    DataGateway *m_owner = nullptr;
    RunningStatements *m_running = nullptr;
    ReadRights m_rights; // of the read running now
    SqliteReadGuard::Gate m_gate;
    // PostgreSQL: whose reads the database was last told this connection runs.
    struct Published {
        int pid = 0;
        ReadRights rights;
    };
    std::optional<Published> m_published;
    RelationCatalog m_catalog;
    int m_timeoutMs;
    qint64 m_maxAnswerBytes;
    qint64 m_answerBytes = 0; // of the read running now, as it grows
    pg_conn *m_runningOn = nullptr; // PostgreSQL: the connection the read runs on
    // PostgreSQL: texts this connection's parser already found to be one
    // statement that answers rows (a list's pages ask the same texts over
    // and over; the verdict on a text never changes).
    QSet<QByteArray> m_singleSelects;
    std::chrono::steady_clock::time_point m_deadline;
};

} // namespace tess
