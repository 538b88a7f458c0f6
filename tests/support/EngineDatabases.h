#pragma once
// A fresh database of the program's schema on SQLite (a temporary file) and,
// when the test PostgreSQL runs, on PostgreSQL, for tests whose cases run
// on both engines ("sqlite" / "postgres").
#include "core/data/DataGateway.h"
#include "core/schema/Schema.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class EngineDatabases
{
public:
    QTemporaryDir dir;
    tess::ConnectionSettings sqlite;
    tess::ConnectionSettings pg;     // empty database name: no PostgreSQL
    tess::ConnectionSettings pgBoot; // the server's own database, to create and drop ours

    // Creates both; PostgreSQL's database is `prefix`_<pid>. An error text,
    // empty on success (also when no PostgreSQL server is given).
    QString create(const QString &prefix)
    {
        if (const QString error = createSqlite(QStringLiteral("tessarine.db")); !error.isEmpty())
            return error;

        const QByteArray host = qgetenv("TESSARINE_PG_HOST");
        if (host.isEmpty())
            return {};
        pgBoot.kind = QStringLiteral("2");
        pgBoot.server = QString::fromLocal8Bit(host) + QLatin1Char(':') + QString::fromLocal8Bit(qgetenv("TESSARINE_PG_PORT"));
        pgBoot.user = QString::fromLocal8Bit(qgetenv("TESSARINE_PG_USER"));
        pgBoot.database = QString::fromLocal8Bit(qgetenv("TESSARINE_PG_DB"));
        const QString name = QStringLiteral("%1_%2").arg(prefix).arg(QCoreApplication::applicationPid());
        {
            tess::DataGateway boot;
            boot.setConnection(pgBoot);
            QSqlDatabase db = boot.database();
            if (!db.isOpen())
                return QStringLiteral("cannot reach the test PostgreSQL server");
            QSqlQuery q(db);
            q.exec(QStringLiteral("drop database if exists ") + name);
            if (!q.exec(QStringLiteral("create database ") + name))
                return q.lastError().text();
        }
        tess::ConnectionSettings created = pgBoot;
        created.database = name;
        tess::DataGateway g;
        g.setConnection(created);
        QSqlDatabase db = g.database();
        if (!db.isOpen())
            return QStringLiteral("cannot open ") + name;
        const tess::DataStatus schema = tess::Schema::create(db, tess::Schema::Engine::PostgreSQL);
        if (!schema)
            return schema.description;
        pg = created;
        return {};
    }

    // Only SQLite, for tests of one engine: a new database file `name` in
    // the folder (a fresh database per test takes a new name). An error
    // text, empty on success.
    QString createSqlite(const QString &name)
    {
        if (!dir.isValid())
            return QStringLiteral("no temporary folder");
        sqlite = {};
        sqlite.kind = QStringLiteral("1");
        sqlite.database = dir.filePath(name);
        const tess::DataStatus st = tess::Schema::createSqliteFile(sqlite.database);
        return st ? QString() : st.description;
    }

    void drop()
    {
        if (pg.database.isEmpty())
            return;
        tess::DataGateway boot;
        boot.setConnection(pgBoot);
        QSqlQuery q(boot.database());
        q.exec(QStringLiteral("drop database if exists ") + pg.database + QStringLiteral(" with (force)"));
        pg.database.clear();
    }

    // A gateway that knows the schema's column types and spellings.
    static std::unique_ptr<tess::DataGateway> gateway(const tess::ConnectionSettings &s)
    {
        auto g = std::make_unique<tess::DataGateway>();
        g->setConnection(s);
        g->schemaColumnType = [](const QString &rel, const QString &col) { return tess::Schema::columnType(rel, col); };
        g->schemaColumnName = [](const QString &rel, const QString &col) {
            return tess::Schema::canonicalColumnName(rel, col);
        };
        return g;
    }

    // A statement of the fixture, run beside the gateway: the error text
    // with the statement, empty on success.
    static QString execError(tess::DataGateway &g, const QString &sql)
    {
        QSqlQuery q(g.database());
        return q.exec(sql) ? QString() : sql + QStringLiteral(": ") + q.lastError().text();
    }
    // The first value of a query of the fixture; nothing when it fails or finds no row.
    static QVariant scalar(tess::DataGateway &g, const QString &sql)
    {
        QSqlQuery q(g.database());
        return q.exec(sql) && q.next() ? q.value(0) : QVariant();
    }

    // The gateway of an engine row; nothing for "postgres" without a server.
    std::unique_ptr<tess::DataGateway> gatewayFor(const QString &engine) const
    {
        if (engine == u"postgres")
            return pg.database.isEmpty() ? nullptr : gateway(pg);
        return gateway(sqlite);
    }
};

// The main of a test whose class takes the engine ("sqlite", "postgres") in
// its constructor: every case on SQLite, then on PostgreSQL (whose cases
// skip when no test server runs).
template <typename Test>
int runOnEveryEngine(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int failed = 0;
    for (const char *engine : {"sqlite", "postgres"}) {
        Test test{QString::fromLatin1(engine)};
        failed += QTest::qExec(&test, argc, argv);
    }
    return failed;
}
