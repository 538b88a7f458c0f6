#pragma once
// The calendar's query tests run every case on SQLite and, when the test
// PostgreSQL runs, on PostgreSQL: one database each, filled by the test.
#include "../../support/EngineDatabases.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <functional>

class CalendarEngines
{
public:
    // initTestCase_data: one global row per engine.
    static void addRows()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
        QTest::newRow("postgres") << QStringLiteral("postgres");
    }
    // initTestCase: the databases, each given `statements`; an error text.
    QString create(const QString &prefix, const QStringList &statements)
    {
        const QString error = m_dbs.create(prefix);
        if (!error.isEmpty())
            return error;
        for (const QString &engine : {QStringLiteral("sqlite"), QStringLiteral("postgres")}) {
            auto g = m_dbs.gatewayFor(engine);
            if (!g)
                continue;
            QSqlQuery q(g->database());
            for (const QString &sql : statements)
                if (!q.exec(sql))
                    return sql + QStringLiteral(": ") + q.lastError().text();
        }
        return {};
    }
    void drop() { m_dbs.drop(); }
    // The gateway of the current row's engine; nothing without the engine.
    std::unique_ptr<tess::DataGateway> gateway() const
    {
        QFETCH_GLOBAL(QString, engine);
        return m_dbs.gatewayFor(engine);
    }

private:
    EngineDatabases m_dbs;
};

// init(): a case of an engine that is not there is skipped.
#define SKIP_WITHOUT_ENGINE(engines)                                                                 \
    do {                                                                                             \
        if (!(engines).gateway())                                                                    \
            QSKIP("no test PostgreSQL server (TESSARINE_PG_HOST)");                                  \
    } while (false)
