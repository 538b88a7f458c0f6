// The program's web mode against a real tessarine-webdb on loopback, over
// SQLite and (when the test PostgreSQL runs) over PostgreSQL.
#include "ScriptedPrompter.h"

#include "WebDbServer.h"
#include "app/passwords/PasswordHash.h"
#include "data/DataGateway.h"
#include "data/web/HttpWebBackend.h"
#include "schema/Schema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

using namespace tess;

namespace {

const QString kAdminPassword = QStringLiteral("s3cret&+#");
const QString kClerkPassword = QStringLiteral("clerk pw");

// Users: admin (every right) and clerk (may look at tasks, change nothing).
bool addUsers(QSqlDatabase &db)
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

struct Client {
    std::shared_ptr<HttpWebBackend> backend = std::make_shared<HttpWebBackend>();
    DataGateway gateway;
    QString base;

    explicit Client(const QString &webBase) : base(webBase)
    {
        gateway.setWebBackend(backend);
        gateway.setWebBase(webBase);
        gateway.setWebMode(true);
        backend->setTimeoutMs(10000);
    }
    bool logon(const QString &user, const QString &pw) { return backend->logon(base, user, pw).accepted; }
};

} // namespace

class TestWebDatabase : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<WebDbServer> m_server;
    std::thread m_serveThread;
    QString m_base;
    std::shared_ptr<ScriptedPrompter> m_prompter = std::make_shared<ScriptedPrompter>();

    void startServer(const ConnectionSettings &connection)
    {
        WebDbConfig config;
        config.port = 0;
        config.database = connection;
        config.basePath = QStringLiteral("/tessarine/");
        config.logFile = m_dir.filePath(QStringLiteral("webdb.log"));
        m_server = std::make_unique<WebDbServer>(config);
        QCOMPARE(m_server->bind(), QString());
        m_serveThread = std::thread([this] { m_server->serve(); });
        m_base = QStringLiteral("http://127.0.0.1:%1/tessarine/").arg(m_server->port());
    }

    void stopServer()
    {
        if (m_server)
            m_server->stop();
        if (m_serveThread.joinable())
            m_serveThread.join();
        m_server.reset();
    }

    int count(const QString &sql)
    {
        Client admin(m_base);
        if (!admin.logon("admin", kAdminPassword))
            return -1;
        Recordset rs;
        if (!admin.gateway.openRecordset(rs, sql))
            return -1;
        rs.moveFirst();
        return rs.isEof() ? -1 : rs.value(0).toInt();
    }

private slots:
    void initTestCase_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("sqlite") << "sqlite";
        QTest::newRow("postgresql") << "postgresql";
    }

    void initTestCase()
    {
        Prompter::install(m_prompter);
        DataGateway::setDefaultSchemaHooks(Schema::columnType, Schema::canonicalColumnName);
    }

    void init()
    {
        QFETCH_GLOBAL(QString, engine);
        ConnectionSettings connection;
        if (engine == QLatin1String("sqlite")) {
            static int serial = 0;
            const QString path = m_dir.filePath(QStringLiteral("web-%1.db").arg(++serial));
            QVERIFY2(Schema::createSqliteFile(path), "schema");
            {
                QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "setup");
                db.setDatabaseName(path);
                QVERIFY(db.open());
                QVERIFY(addUsers(db));
                db.close();
            }
            QSqlDatabase::removeDatabase("setup");
            connection = {QStringLiteral("1"), path, {}, {}, {}};
        } else {
            const QString host = qEnvironmentVariable("TESSARINE_PG_HOST");
            if (host.isEmpty())
                QSKIP("No test PostgreSQL server (TESSARINE_PG_HOST).");
            const QString port = qEnvironmentVariable("TESSARINE_PG_PORT");
            const QString user = qEnvironmentVariable("TESSARINE_PG_USER");
            const QString dbName = QStringLiteral("tess_web_%1").arg(QString::fromLatin1(QTest::currentTestFunction()).toLower());
            {
                QSqlDatabase admin = QSqlDatabase::addDatabase("QPSQL", "pgadmin");
                admin.setHostName(host);
                admin.setPort(port.toInt());
                admin.setUserName(user);
                admin.setDatabaseName(qEnvironmentVariable("TESSARINE_PG_DB"));
                QVERIFY2(admin.open(), qPrintable(admin.lastError().text()));
                QSqlQuery q(admin);
                q.exec("drop database if exists " + dbName);
                QVERIFY2(q.exec("create database " + dbName), qPrintable(q.lastError().text()));
                admin.close();
            }
            QSqlDatabase::removeDatabase("pgadmin");
            {
                QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "setup");
                db.setHostName(host);
                db.setPort(port.toInt());
                db.setUserName(user);
                db.setDatabaseName(dbName);
                QVERIFY(db.open());
                const DataStatus s = Schema::create(db, Schema::Engine::PostgreSQL);
                QVERIFY2(s, qPrintable(s.description));
                QVERIFY(addUsers(db));
                db.close();
            }
            QSqlDatabase::removeDatabase("setup");
            connection = {QStringLiteral("2"), dbName, user, {}, host + u':' + port};
        }
        m_prompter->shown.clear();
        startServer(connection);
    }

    void cleanup() { stopServer(); }

    void logonChecksNameInAnyCaseAndPassword()
    {
        Client c(m_base);
        QVERIFY(!c.logon("admin", "wrong"));
        const auto r = c.backend->logon(m_base, "ADMIN", kAdminPassword);
        QVERIFY(r.status);
        QVERIFY(r.accepted);
        QVERIFY(r.userKey > 0);
        QCOMPARE(r.userStatus, 0);
    }

    void requestsWithoutSessionAreRefused()
    {
        Client c(m_base);
        Recordset rs;
        QVERIFY(!c.backend->open(rs, m_base, "select * from Person"));
        Recordset in;
        in.appendField("LastName", FieldType::Text);
        in.openInMemory();
        in.addNew();
        in.setValue("LastName", "X");
        QVERIFY(!c.backend->save(in, m_base));
        QCOMPARE(count("select count(*) from Person"), 0);
    }

    void openEditInsertDeleteRoundTrip()
    {
        Client c(m_base);
        QVERIFY(c.logon("admin", kAdminPassword));
        Recordset rs;
        QVERIFY(c.gateway.openRecordset(rs, "select * from Person where PKey = 0"));
        rs.addNew();
        rs.setValue("LastName", "Smith");
        rs.setValue("FirstName", "Ann\nMarie\tX");
        rs.addNew();
        rs.setValue("LastName", "Jones");
        DataStatus s = c.gateway.saveRecordset(rs);
        QVERIFY2(s, qPrintable(s.description));
        QVERIFY(!rs.hasPendingChanges());
        rs.moveFirst();
        const int smith = rs.value("PKey").toInt();
        QVERIFY(smith > 0);
        rs.moveNext();
        QVERIFY(rs.value("PKey").toInt() > smith);
        // A second save posts nothing again.
        QVERIFY(c.gateway.saveRecordset(rs));
        QCOMPARE(count("select count(*) from Person"), 2);

        Recordset edit;
        QVERIFY(c.gateway.openRecordset(edit, QStringLiteral("select * from Person where PKey = %1").arg(smith)));
        QCOMPARE(edit.value("FirstName").toString(), QStringLiteral("Ann\nMarie\tX"));
        edit.setValue("Phone", "555");
        edit.setValue("FirstName", QVariant());
        s = c.gateway.saveRecordset(edit);
        QVERIFY2(s, qPrintable(s.description));
        QCOMPARE(count(QStringLiteral("select count(*) from Person where Phone = '555' and FirstName is null")), 1);

        Recordset del;
        QVERIFY(c.gateway.openRecordset(del, "select * from Person where LastName = 'Jones'"));
        del.deleteCurrent();
        QVERIFY(c.gateway.saveRecordset(del));
        QCOMPARE(count("select count(*) from Person"), 1);
    }

    void likePatternArrivesAsWritten()
    {
        Client c(m_base);
        QVERIFY(c.logon("admin", kAdminPassword));
        Recordset rs;
        QVERIFY(c.gateway.openRecordset(rs, "select * from Person where PKey = 0"));
        for (const char *name : {"a%#&+b", "a#b", "plain"}) {
            rs.addNew();
            rs.setValue("LastName", QString::fromLatin1(name));
        }
        QVERIFY(c.gateway.saveRecordset(rs));
        Recordset found;
        QVERIFY(c.gateway.openRecordset(found, "select LastName from Person where LastName like '%#&+%'"));
        QCOMPARE(found.recordCount(), 1);
        QCOMPARE(found.value("LastName").toString(), QStringLiteral("a%#&+b"));
    }

    void onlyOneSelectIsAnswered_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("delete") << "delete from users";
        QTest::newRow("two statements") << "select 1; delete from users";
        QTest::newRow("update") << "update users set Status = 0";
        QTest::newRow("comment hides nothing") << "/* select */ delete from users";
    }
    void onlyOneSelectIsAnswered()
    {
        QFETCH(QString, sql);
        Client c(m_base);
        QVERIFY(c.logon("admin", kAdminPassword));
        int logins = 0;
        c.gateway.showLogin = [&] {
            ++logins;
            return true;
        };
        Recordset rs;
        const DataStatus s = c.gateway.openRecordset(rs, sql);
        QVERIFY(!s);
        QVERIFY(!s.description.isEmpty());
        // A refusal is the server's answer, not a lost session.
        QCOMPARE(logins, 0);
        QVERIFY(!m_prompter->texts().contains(QStringLiteral("Error connect")));
        QCOMPARE(count("select count(*) from users"), 2);
    }

    void passwordsNeverLeaveTheServer()
    {
        Client c(m_base);
        QVERIFY(c.logon("admin", kAdminPassword));
        Recordset rs;
        QVERIFY(c.gateway.openRecordset(rs, "select * from users"));
        QVERIFY(rs.recordCount() == 2);
        QVERIFY(!rs.hasField("UPassword"));
    }

    void rightsAreEnforced()
    {
        Client clerk(m_base);
        QVERIFY(clerk.logon("clerk", kClerkPassword));
        Recordset task;
        QVERIFY(clerk.backend->open(task, m_base, "select * from Task where PKey = 0"));
        task.addNew();
        task.setValue("TskName", "not allowed");
        QVERIFY(!clerk.backend->save(task, m_base));
        QCOMPARE(count("select count(*) from Task"), 0);

        Recordset users;
        QVERIFY(clerk.backend->open(users, m_base, "select * from users where UserName = 'clerk'"));
        users.setValue("Status", 0);
        QVERIFY(!clerk.backend->save(users, m_base));
        QCOMPARE(count("select Status from users where UserName = 'clerk'"), 1);
    }

    void malformedPutIsRejected()
    {
        Client c(m_base);
        QVERIFY(c.logon("admin", kAdminPassword));
        QByteArray answer;
        QVERIFY(c.backend->post(HttpWebBackend::pageUrl(m_base, "putdata.asp", {}), "<xml><rs:data>", &answer));
        QVERIFY(!PutDataAnswer::parse(answer).status);
    }

    void concurrentEditIsAConflict()
    {
        Client a(m_base), b(m_base);
        QVERIFY(a.logon("admin", kAdminPassword));
        QVERIFY(b.logon("admin", kAdminPassword));
        Recordset seed;
        QVERIFY(a.gateway.openRecordset(seed, "select * from Person where PKey = 0"));
        seed.addNew();
        seed.setValue("LastName", "Shared");
        QVERIFY(a.gateway.saveRecordset(seed));

        Recordset ra, rb;
        QVERIFY(a.gateway.openRecordset(ra, "select * from Person where LastName = 'Shared'"));
        QVERIFY(b.gateway.openRecordset(rb, "select * from Person where LastName = 'Shared'"));
        ra.setValue("Phone", "1");
        rb.setValue("Phone", "2");
        QVERIFY(a.gateway.saveRecordset(ra));
        const DataStatus s = b.gateway.saveRecordset(rb);
        QVERIFY(!s);
        QVERIFY(rb.hasPendingChanges());
        QCOMPARE(count("select count(*) from Person where Phone = '1'"), 1);
    }

    void failedRequestAsksForLoginThenSaysErrorConnect()
    {
        Client c(QStringLiteral("http://127.0.0.1:1/nothing/"));
        c.backend->setTimeoutMs(2000);
        int logins = 0;
        c.gateway.showLogin = [&] {
            ++logins;
            return true;
        };
        Recordset rs;
        QVERIFY(!c.gateway.openRecordset(rs, "select * from Person"));
        QCOMPARE(logins, 1);
        QVERIFY(m_prompter->texts().contains(QStringLiteral("Error connect")));
    }

    void logNamesNoPassword()
    {
        Client c(m_base);
        QVERIFY(c.logon("admin", kAdminPassword));
        QVERIFY(!c.logon("admin", "guess-this"));
        QFile log(m_dir.filePath(QStringLiteral("webdb.log")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray text = log.readAll();
        QVERIFY(text.contains("logon"));
        QVERIFY(!text.contains("s3cret"));
        QVERIFY(!text.contains("guess-this"));
    }
};

QTEST_GUILESS_MAIN(TestWebDatabase)
#include "tst_WebDatabase.moc"
