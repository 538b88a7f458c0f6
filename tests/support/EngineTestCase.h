#pragma once
// The frame of a test whose cases run on one engine at a time (see
// runOnEveryEngine): a fresh database of the program's schema, a gateway
// to it, and statements and single values run straight on it.
#include "EngineDatabases.h"

class EngineTestCase : public QObject
{
protected:
    explicit EngineTestCase(QString engine) : m_engine(std::move(engine)) {}

    void exec(const QString &sql)
    {
        const QString error = EngineDatabases::execError(*m_gateway, sql);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    QVariant scalar(const QString &sql) { return EngineDatabases::scalar(*m_gateway, sql); }
    int count(const QString &tableAndWhere) { return scalar("select count(*) from " + tableAndWhere).toInt(); }
    void closeDatabase()
    {
        m_gateway.reset();
        m_dbs.drop();
    }

    QString m_engine;
    EngineDatabases m_dbs;
    std::unique_ptr<tess::DataGateway> m_gateway;
};

// In initTestCase: creates the database `prefix`_<pid>; PostgreSQL's run is
// skipped when no test server is given.
#define ENGINE_TEST_OPEN(prefix)                                                                                     \
    do {                                                                                                             \
        const QString error = m_dbs.create(QStringLiteral(prefix));                                                  \
        QVERIFY2(error.isEmpty(), qPrintable(error));                                                                \
        m_gateway = m_dbs.gatewayFor(m_engine);                                                                      \
        if (!m_gateway)                                                                                              \
            QSKIP("no test PostgreSQL server");                                                                      \
    } while (0)
