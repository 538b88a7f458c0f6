#include "ConnectionCache.h"

#include "DataGateway.h"
#include "SqlDialect.h"
#include "SqlSupport.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlQuery>

namespace tess {

namespace {
QAtomicInteger<quint64> g_connectionCounter;
} // namespace

DatabaseEngine engineOfKind(const QString &kind)
{
    if (kind == u"0" || kind == u"1" || kind == u"5")
        return DatabaseEngine::SQLite;
    if (kind == u"2")
        return DatabaseEngine::PostgreSQL;
    if (kind == u"3" || kind == u"4")
        return DatabaseEngine::Odbc;
    return DatabaseEngine::None;
}

ConnectionCache::ConnectionCache()
    : m_name(QStringLiteral("tessarine-gateway-%1").arg(g_connectionCounter.fetchAndAddRelaxed(1)))
{
}

ConnectionCache::~ConnectionCache() { close(); }

void ConnectionCache::close()
{
    m_statements.release(); // no statement outlives its connection
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

bool ConnectionCache::lost() const
{
    if (!QSqlDatabase::contains(m_name))
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (db.driverName() != QLatin1String("QPSQL"))
        return false;
    // The driver closes a connection whose server went away itself.
    if (!db.isOpen())
        return true;
    QSqlQuery probe(db);
    if (probe.exec(QStringLiteral("SELECT 1")))
        return false;
    // An aborted transaction refuses every statement, yet its server is
    // still there.
    return probe.lastError().nativeErrorCode() != QLatin1String("25P02");
}

QSqlDatabase ConnectionCache::fail(DataStatus failure, DataStatus *status)
{
    if (status)
        *status = std::move(failure);
    m_statements.release();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
    return QSqlDatabase();
}

QSqlDatabase ConnectionCache::database(const ConnectionSettings &s, DatabaseEngine engine, SqlDialect &dialect,
                                       DataStatus *status, bool *opened)
{
    if (status)
        *status = DataStatus::success();
    if (opened)
        *opened = false;
    if (QSqlDatabase::contains(m_name)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            if (db.isOpen())
                return db;
        }
        close(); // a connection the driver closed (its server went away)
    }
    QString driver;
    switch (engine) {
    case DatabaseEngine::SQLite: driver = QStringLiteral("QSQLITE"); break;
    case DatabaseEngine::PostgreSQL: driver = QStringLiteral("QPSQL"); break;
    case DatabaseEngine::Odbc: driver = QStringLiteral("QODBC"); break;
    case DatabaseEngine::None:
        return fail(DataStatus::failure(DataErrorCode::ConnectionFailed, QStringLiteral("No database is set.")), status);
    }
    if (!QSqlDatabase::isDriverAvailable(driver))
        return fail(DataStatus::failure(DataErrorCode::ConnectionFailed,
                                        QStringLiteral("The database driver %1 is not available.").arg(driver)),
                    status);
    if (engine == DatabaseEngine::SQLite && !s.createIfMissing && !QFileInfo::exists(s.database))
        return fail(DataStatus::failure(DataErrorCode::ConnectionFailed,
                                        QStringLiteral("Could not find file '%1'.").arg(s.database)),
                    status);

    DataStatus result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, m_name);
        switch (engine) {
        case DatabaseEngine::SQLite:
            db.setDatabaseName(s.database);
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
            break;
        case DatabaseEngine::PostgreSQL: {
            QString host = s.server;
            int port = -1;
            const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
            if (colon > 0 && !host.contains(QLatin1Char(']'), Qt::CaseSensitive)) {
                bool ok;
                const int p = host.mid(colon + 1).toInt(&ok);
                if (ok) {
                    port = p;
                    host = host.left(colon);
                }
            }
            db.setHostName(host.isEmpty() ? QStringLiteral("localhost") : host);
            if (port > 0)
                db.setPort(port);
            db.setDatabaseName(s.database);
            db.setUserName(s.user);
            db.setPassword(s.password);
            // libpq's keepalives notice a server that vanished without a word
            // (a dropped network), so a statement fails instead of waiting.
            QString options = QStringLiteral("connect_timeout=15 keepalives_idle=60");
            if (!s.options.trimmed().isEmpty())
                options += QLatin1Char(' ') + s.options.trimmed();
            db.setConnectOptions(options);
            break;
        }
        case DatabaseEngine::Odbc: {
            // QODBC puts "DSN=" in front of a name without DRIVER= or
            // SERVER= (and takes those as a whole connection string).
            QString dsn = s.server;
            if (!s.database.isEmpty())
                dsn += QStringLiteral(";DATABASE=") + s.database;
            db.setDatabaseName(dsn);
            if (s.kind == u"4") {
                db.setUserName(s.user);
                db.setPassword(s.password);
            }
            break;
        }
        case DatabaseEngine::None:
            break;
        }
        if (!db.open()) {
            result = statusFromError(db.lastError(), DataErrorCode::ConnectionFailed);
        } else if (engine == DatabaseEngine::SQLite) {
            QSqlQuery q(db);
            // A file that is not a database fails here already.
            if (!q.exec(QStringLiteral("PRAGMA foreign_keys = ON"))) {
                result = statusFromError(q.lastError(), DataErrorCode::ConnectionFailed);
            } else {
                q.exec(QStringLiteral("PRAGMA busy_timeout = 5000"));
                q.exec(QStringLiteral("PRAGMA journal_mode = WAL")); // may stay as is (read-only file)
                // Every save inside a unit of work is a savepoint whose
                // journal would spill into a file in /var/tmp page by page
                // (an import writes thousands): temporary data stays in
                // memory, as the recordsets do anyway.
                q.exec(QStringLiteral("PRAGMA temp_store = MEMORY"));
                q.finish();
                {
                    QSqlQuery check(db);
                    if (!check.exec(QStringLiteral("select count(*) from sqlite_master")))
                        result = statusFromError(check.lastError(), DataErrorCode::ConnectionFailed);
                }
                QString why;
                if (result && !SqlDialect::registerSqliteFunctions(db, &why))
                    result = DataStatus::failure(DataErrorCode::ConnectionFailed, why);
            }
        } else if (engine == DatabaseEngine::PostgreSQL) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("SET client_min_messages TO WARNING")); // no NOTICE chatter
            q.finish();
            SqlDialect::createPostgresFunctions(db); // best effort: translation does not rely on them
        } else if (engine == DatabaseEngine::Odbc) {
            if (db.driver()->dbmsType() == QSqlDriver::PostgreSQL)
                dialect.setEngine(SqlDialect::Engine::PostgreSQL);
        }
    }
    if (!result)
        return fail(result, status);
    if (opened)
        *opened = true;
    return QSqlDatabase::database(m_name, false);
}

} // namespace tess
