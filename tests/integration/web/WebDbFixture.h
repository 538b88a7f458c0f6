#pragma once
// A real tessarine-webdb on loopback over a fresh SQLite file or PostgreSQL
// database, with two users, for the web tests: admin (every right) and clerk
// (may look at tasks, change nothing).
#include "ScriptedPrompter.h"

#include "server/DatabasePreparation.h"
#include "server/WebDbServer.h"
#include "core/app/passwords/PasswordHash.h"
#include "core/data/DataGateway.h"
#include "core/data/web/HttpWebBackend.h"
#include "core/schema/Schema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

namespace tess::webtest {

inline const QString kAdminPassword = QStringLiteral("s3cret&+#");
inline const QString kClerkPassword = QStringLiteral("clerk pw");

inline bool addUsers(QSqlDatabase &db)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("update users set UPassword = ? where upper(UserName) = 'ADMIN'"));
    q.addBindValue(PasswordHash::hash(kAdminPassword));
    if (!q.exec())
        return false;
    q.prepare(QStringLiteral("insert into users (UserName, UPassword, PersonKey, Status, TaskShow, TaskNew, TaskEdit) "
                             "values ('clerk', ?, 0, 1, 1, 0, 0)"));
    q.addBindValue(PasswordHash::hash(kClerkPassword));
    return q.exec();
}

// One workstation: its own backend (cookie jar) and gateway in web mode.
struct Client {
    std::shared_ptr<HttpWebBackend> backend = std::make_shared<HttpWebBackend>();
    DataGateway gateway;
    QString base;

    explicit Client(const QString &webBase) : base(webBase)
    {
        gateway.setWebBackend(backend);
        gateway.setWebBase(webBase);
        gateway.setWebMode(true);
        gateway.showError = [](const QString &text) {
            Prompter::instance().message(text, QString(), Prompter::Buttons::Ok, Prompter::Icon::Critical);
        };
        backend->setTimeoutMs(10000);
    }
    bool logon(const QString &user, const QString &pw) { return backend->logon(base, user, pw).accepted; }
};

class WebDbFixture
{
public:
    QTemporaryDir dir;
    std::unique_ptr<WebDbServer> server;
    std::thread serveThread;
    QString base;
    ConnectionSettings connection;
    // PostgreSQL: the read role's connection (TESSARINE_PG_READ_USER, which
    // gets SELECT on every table but users, as the README sets it up).
    ConnectionSettings readConnection;
    int m_pausedPort = 0;
    // Settings a test changes before prepare() starts the server.
    WebDbConfig config;

    // A fresh database for `engine` ("sqlite" or "postgresql") named after
    // the running test, then the server in front of it. Returns false with
    // `skip` set when the engine is not available.
    bool prepare(const QString &engine, QString *skip)
    {
        if (engine == QLatin1String("sqlite")) {
            static int serial = 0;
            const QString path = dir.filePath(QStringLiteral("web-%1.db").arg(++serial));
            if (!Schema::createSqliteFile(path))
                return fail(skip, QStringLiteral("schema"));
            {
                QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "setup");
                db.setDatabaseName(path);
                if (!db.open() || !addUsers(db))
                    return fail(skip, QStringLiteral("users"));
                db.close();
            }
            QSqlDatabase::removeDatabase("setup");
            connection = {QStringLiteral("1"), path, {}, {}, {}};
        } else {
            const QString host = qEnvironmentVariable("TESSARINE_PG_HOST");
            if (host.isEmpty()) {
                *skip = QStringLiteral("No test PostgreSQL server (TESSARINE_PG_HOST).");
                return false;
            }
            const QString port = qEnvironmentVariable("TESSARINE_PG_PORT");
            const QString user = qEnvironmentVariable("TESSARINE_PG_USER");
            const QString dbName =
                QStringLiteral("tess_web_%1").arg(QString::fromLatin1(QTest::currentTestFunction()).toLower());
            {
                QSqlDatabase admin = QSqlDatabase::addDatabase("QPSQL", "pgadmin");
                admin.setHostName(host);
                admin.setPort(port.toInt());
                admin.setUserName(user);
                admin.setDatabaseName(qEnvironmentVariable("TESSARINE_PG_DB"));
                if (!admin.open())
                    return fail(skip, admin.lastError().text());
                QSqlQuery q(admin);
                q.exec("drop database if exists " + dbName);
                if (!q.exec("create database " + dbName))
                    return fail(skip, q.lastError().text());
                admin.close();
            }
            QSqlDatabase::removeDatabase("pgadmin");
            {
                QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "setup");
                db.setHostName(host);
                db.setPort(port.toInt());
                db.setUserName(user);
                db.setDatabaseName(dbName);
                if (!db.open())
                    return fail(skip, db.lastError().text());
                const DataStatus s = Schema::create(db, Schema::Engine::PostgreSQL);
                if (!s || !addUsers(db))
                    return fail(skip, QStringLiteral("schema: ") + s.description);
                const QString reader = qEnvironmentVariable("TESSARINE_PG_READ_USER");
                if (reader.isEmpty())
                    return fail(skip, QStringLiteral("No read role for the web server (TESSARINE_PG_READ_USER)."));
                QSqlQuery q(db);
                if (!q.exec("grant select on all tables in schema public to " + reader)
                    || !q.exec("revoke select on users from " + reader))
                    return fail(skip, q.lastError().text());
                // The rest of the read role's set-up, as the README has it
                // (the role setting is the cluster's: several test processes
                // may set it at once, and one of them is enough).
                for (const QString &step : DatabasePreparation::readRoleLockdown(reader)) {
                    if (!q.exec(step) && !step.startsWith(QLatin1String("ALTER ROLE")))
                        return fail(skip, q.lastError().text());
                }
                readConnection = {QStringLiteral("2"), dbName, reader, {}, host + u':' + port};
                db.close();
            }
            QSqlDatabase::removeDatabase("setup");
            connection = {QStringLiteral("2"), dbName, user, {}, host + u':' + port};
        }
        return start(skip);
    }

    // On `port`, or on a free one when 0.
    bool start(QString *error, int port = 0)
    {
        config.port = port;
        config.database = connection;
        if (config.readDatabase.kind.isEmpty())
            config.readDatabase = readConnection;
        if (config.basePath.isEmpty() || config.basePath == QLatin1String("/"))
            config.basePath = QStringLiteral("/tessarine/");
        config.logFile = dir.filePath(QStringLiteral("webdb.log"));
        server = std::make_unique<WebDbServer>(config);
        const QString bound = server->bind();
        if (!bound.isEmpty())
            return fail(error, bound);
        serveThread = std::thread([this] { server->serve(); });
        base = QStringLiteral("http://127.0.0.1:%1%2").arg(server->port()).arg(config.basePath);
        return true;
    }

    void stop()
    {
        if (server)
            server->stop();
        if (serveThread.joinable())
            serveThread.join();
        server.reset();
        config = WebDbConfig();
    }

    // An outage: the server stops, and resume() starts it again on the same
    // address, so the workstations' web base stays right (their sessions
    // are gone, as after a real restart).
    void pause()
    {
        m_pausedPort = server ? server->port() : 0;
        const WebDbConfig kept = config;
        stop();
        config = kept;
    }
    bool resume(QString *error) { return start(error, m_pausedPort); }

    // Restarts the server with `change` applied to its settings (the
    // database stays); false with `error` set when it does not start.
    bool restart(const std::function<void(WebDbConfig &)> &change, QString *error)
    {
        stop();
        change(config);
        return start(error);
    }

    // The database as its owner sees it, past the server.
    QVariant ownerValue(const QString &sql)
    {
        DataGateway owner;
        owner.setConnection(connection);
        QSqlDatabase db = owner.database();
        QSqlQuery q(db);
        if (!q.exec(sql) || !q.next())
            return {};
        return q.value(0);
    }
    int ownerCount(const QString &sql)
    {
        const QVariant v = ownerValue(sql);
        return v.isValid() ? v.toInt() : -1;
    }
    bool ownerExec(const QString &sql)
    {
        DataGateway owner;
        owner.setConnection(connection);
        QSqlDatabase db = owner.database();
        QSqlQuery q(db);
        return q.exec(sql);
    }

    // The first value of `sql` as the administrator reads it, -1 on failure.
    int count(const QString &sql)
    {
        Client admin(base);
        if (!admin.logon("admin", kAdminPassword))
            return -1;
        Recordset rs;
        if (!admin.gateway.openRecordset(rs, sql))
            return -1;
        rs.moveFirst();
        return rs.isEof() ? -1 : rs.value(0).toInt();
    }

private:
    static bool fail(QString *why, const QString &text)
    {
        *why = QStringLiteral("FAIL ") + text;
        return false;
    }
};

// The QTest wiring every web test class shares: engine rows, fixture per test.
#define TESS_WEBDB_TEST_SETUP(fixture, prompter)                                                                      \
    void initTestCase_data()                                                                                           \
    {                                                                                                                  \
        QTest::addColumn<QString>("engine");                                                                           \
        QTest::newRow("sqlite") << "sqlite";                                                                           \
        QTest::newRow("postgresql") << "postgresql";                                                                   \
    }                                                                                                                  \
    void initTestCase()                                                                                                \
    {                                                                                                                  \
        Prompter::install(prompter);                                                                                   \
        DataGateway::setDefaultSchemaHooks(Schema::columnType, Schema::canonicalColumnName);                           \
    }                                                                                                                  \
    void init()                                                                                                        \
    {                                                                                                                  \
        QFETCH_GLOBAL(QString, engine);                                                                                \
        prompter->shown.clear();                                                                                       \
        QString why;                                                                                                   \
        if (!fixture.prepare(engine, &why)) {                                                                          \
            if (why.startsWith(QLatin1String("FAIL ")))                                                               \
                QFAIL(qPrintable(why));                                                                                \
            QSKIP(qPrintable(why));                                                                                    \
        }                                                                                                              \
    }                                                                                                                  \
    void cleanup() { fixture.stop(); }

} // namespace tess::webtest
