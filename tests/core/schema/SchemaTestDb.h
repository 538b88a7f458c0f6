#pragma once

// Test databases for the schema tests: a SQLite file in a temporary folder,
// or a fresh PostgreSQL database on the test server named by the
// environment (TESSARINE_PG_HOST, TESSARINE_PG_PORT, TESSARINE_PG_USER,
// TESSARINE_PG_DB, optional TESSARINE_PG_PASSWORD). Each PostgreSQL
// database gets a unique name and is dropped again by the destructor.

#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>
#include <QUuid>

namespace schematest {

inline bool pgAvailable()
{
    return !qEnvironmentVariableIsEmpty("TESSARINE_PG_HOST") && QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"));
}

inline QString pgConnInfo(const QString &database)
{
    QString s = QStringLiteral("host=%1 port=%2 user=%3 dbname=%4")
                    .arg(qEnvironmentVariable("TESSARINE_PG_HOST"), qEnvironmentVariable("TESSARINE_PG_PORT", "5432"),
                         qEnvironmentVariable("TESSARINE_PG_USER", "postgres"), database);
    if (!qEnvironmentVariableIsEmpty("TESSARINE_PG_PASSWORD"))
        s += QStringLiteral(" password=") + qEnvironmentVariable("TESSARINE_PG_PASSWORD");
    return s;
}

inline QSqlDatabase pgConnection(const QString &connectionName, const QString &database)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(qEnvironmentVariable("TESSARINE_PG_HOST"));
    db.setPort(qEnvironmentVariable("TESSARINE_PG_PORT", "5432").toInt());
    db.setUserName(qEnvironmentVariable("TESSARINE_PG_USER", "postgres"));
    db.setPassword(qEnvironmentVariable("TESSARINE_PG_PASSWORD"));
    db.setDatabaseName(database);
    return db;
}

// One test database. kind "sqlite" or "pg".
class TestDb
{
public:
    explicit TestDb(const QString &kind, bool create = true)
        : m_kind(kind), m_connection(QStringLiteral("schematest-") + QUuid::createUuid().toString(QUuid::Id128))
    {
        if (kind == QLatin1String("sqlite")) {
            m_path = m_dir.filePath(QStringLiteral("test.db"));
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
            db.setDatabaseName(m_path);
            if (!db.open())
                m_error = db.lastError().text();
            return;
        }
        m_pgName = QStringLiteral("tess_schema_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
        if (create) {
            const QString admin = m_connection + QStringLiteral("-admin");
            {
                QSqlDatabase a = pgConnection(admin, qEnvironmentVariable("TESSARINE_PG_DB", "postgres"));
                if (!a.open()) {
                    m_error = a.lastError().text();
                } else {
                    QSqlQuery q(a);
                    if (!q.exec(QStringLiteral("CREATE DATABASE ") + m_pgName))
                        m_error = q.lastError().text();
                    else
                        m_created = true;
                }
            }
            QSqlDatabase::removeDatabase(admin);
            if (!m_error.isEmpty())
                return;
        }
        QSqlDatabase db = pgConnection(m_connection, m_pgName);
        if (!db.open())
            m_error = db.lastError().text();
    }
    ~TestDb()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connection, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connection);
        if (m_created) {
            const QString admin = m_connection + QStringLiteral("-drop");
            {
                QSqlDatabase a = pgConnection(admin, qEnvironmentVariable("TESSARINE_PG_DB", "postgres"));
                if (a.open()) {
                    QSqlQuery q(a);
                    q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgName));
                }
            }
            QSqlDatabase::removeDatabase(admin);
        }
    }
    TestDb(const TestDb &) = delete;
    TestDb &operator=(const TestDb &) = delete;

    bool ok() const { return m_error.isEmpty(); }
    const QString &error() const { return m_error; }
    QSqlDatabase db() const { return QSqlDatabase::database(m_connection); }
    bool isPg() const { return m_kind == QLatin1String("pg"); }
    const QString &path() const { return m_path; }       // SQLite file
    const QString &pgName() const { return m_pgName; }   // PostgreSQL database
    QString connInfo() const { return pgConnInfo(m_pgName); }

private:
    QString m_kind;
    QString m_connection;
    QTemporaryDir m_dir;
    QString m_path;
    QString m_pgName;
    bool m_created = false;
    QString m_error;
};

} // namespace schematest
