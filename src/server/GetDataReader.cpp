#include "GetDataReader.h"

#include "SqliteReadGuard.h"
#include "data/SqlDialect.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace tess {

namespace {

int sqliteDeadlineHandler(void *deadline)
{
    const auto *d = static_cast<const std::chrono::steady_clock::time_point *>(deadline);
    return std::chrono::steady_clock::now() > *d ? 1 : 0;
}

void *driverHandle(const QSqlDatabase &db)
{
    if (!db.driver())
        return nullptr;
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || !h.constData())
        return nullptr;
    return *static_cast<void *const *>(h.constData());
}

DataStatus refused(const QString &text) { return DataStatus::failure(DataErrorCode::CommandFailed, text); }

} // namespace

GetDataReader::GetDataReader(const ConnectionSettings &settings, int statementTimeoutMs, int maxValueBytes)
    : m_timeoutMs(statementTimeoutMs), m_maxValueBytes(maxValueBytes)
{
    m_gateway.setConnection(settings);
}

GetDataReader::~GetDataReader() = default;

DataStatus GetDataReader::prepareConnection(QSqlDatabase &db)
{
    void *handle = driverHandle(db);
    if (!handle)
        return refused(QStringLiteral("The database connection cannot be guarded."));
    if (handle == m_preparedHandle)
        return DataStatus::success();
    QSqlQuery q(db);
    if (db.driverName() == QLatin1String("QSQLITE")) {
        if (!q.exec(QStringLiteral("PRAGMA query_only = ON")))
            return refused(q.lastError().text());
        auto *h = static_cast<sqlite3 *>(handle);
        sqlite3_progress_handler(h, 1000, sqliteDeadlineHandler, &m_deadline);
        SqliteReadGuard::install(h, m_maxValueBytes);
    } else if (db.driverName() == QLatin1String("QPSQL")) {
        // The users table is read through the server's view without the
        // password column (PgReadRole); the role has no grant on the table.
        if (!q.exec(QStringLiteral("SET search_path = tess_read, public")))
            return refused(q.lastError().text());
    } else {
        return refused(QStringLiteral("The web database serves SQLite and PostgreSQL only."));
    }
    m_preparedHandle = handle;
    return DataStatus::success();
}

DataStatus GetDataReader::open(Recordset &rs, const QString &sql)
{
    DataStatus status;
    QSqlDatabase db = m_gateway.database(&status);
    if (!db.isOpen())
        return status;
    status = prepareConnection(db);
    if (!status)
        return status;
    m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_timeoutMs);
    if (db.driverName() == QLatin1String("QPSQL"))
        return openPostgres(db, rs, sql);
    return m_gateway.openRecordset(rs, sql);
}

DataStatus GetDataReader::openPostgres(QSqlDatabase &db, Recordset &rs, const QString &sql)
{
    {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("BEGIN TRANSACTION READ ONLY"))
            || !q.exec(QStringLiteral("SET LOCAL statement_timeout = %1").arg(m_timeoutMs)))
            return refused(q.lastError().text());
    }
    struct Rollback {
        QSqlDatabase &db;
        ~Rollback() { QSqlQuery(db).exec(QStringLiteral("ROLLBACK")); }
    } rollback{db};

    // The text as the data layer will run it, parsed by PostgreSQL as one
    // prepared statement: a text with a second statement hidden anywhere
    // (dollar quotes, E'' strings, comments) is refused here, by the parser
    // that would run it.
    const QByteArray text = m_gateway.dialect().translate(sql).toUtf8();
    if (!m_singleSelects.contains(text)) {
        auto *conn = static_cast<PGconn *>(driverHandle(db));
        PGresult *parsed = PQprepare(conn, "", text.constData(), 0, nullptr);
        const bool single = PQresultStatus(parsed) == PGRES_COMMAND_OK;
        const QString why = QString::fromUtf8(PQresultErrorMessage(parsed)).trimmed();
        PQclear(parsed);
        if (!single)
            return refused(why.isEmpty() ? QStringLiteral("The statement cannot be prepared.") : why);
        PGresult *described = PQdescribePrepared(conn, "");
        const bool answersRows = PQresultStatus(described) == PGRES_COMMAND_OK && PQnfields(described) > 0;
        PQclear(described);
        if (!answersRows)
            return refused(QStringLiteral("Only SELECT statements are answered."));
        if (m_singleSelects.size() >= 512)
            m_singleSelects.clear();
        m_singleSelects.insert(text);
    }
    return m_gateway.openRecordset(rs, sql);
}

} // namespace tess
