#pragma once

#include <QSet>

#include "data/DataGateway.h"

#include <chrono>

struct sqlite3;

namespace tess {

// The connection one worker answers getdata through. What a client's text
// may do is decided by the database, not by reading the text: on SQLite an
// authorizer (SqliteReadGuard), query_only and a progress handler that ends
// a statement at its deadline; on PostgreSQL a role that may only SELECT
// (--pg-read), a read-only transaction that is always rolled back, a
// statement timeout the server sets inside that transaction, and the text
// parsed by PostgreSQL as one prepared statement (the extended protocol
// refuses a text holding several) before it runs.
class GetDataReader
{
public:
    GetDataReader(const ConnectionSettings &settings, int statementTimeoutMs, int maxValueBytes);
    ~GetDataReader();

    DataStatus open(Recordset &rs, const QString &sql);

private:
    DataStatus prepareConnection(QSqlDatabase &db);
    DataStatus openPostgres(QSqlDatabase &db, Recordset &rs, const QString &sql);

    DataGateway m_gateway;
    int m_timeoutMs;
    int m_maxValueBytes;
    void *m_preparedHandle = nullptr; // the connection handle the guards are on
    // PostgreSQL: texts this connection's parser already found to be one
    // statement that answers rows (a list's pages ask the same texts over
    // and over; the verdict on a text never changes).
    QSet<QByteArray> m_singleSelects;
    std::chrono::steady_clock::time_point m_deadline;
};

} // namespace tess
