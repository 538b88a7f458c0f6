#pragma once

// What the record store tests share: one engine's fresh database (SQLite,
// or PostgreSQL when the test server runs), plain SQL for the fixture, and
// a table taken away so that a save to it fails inside the unit of work.

#include "EngineDatabases.h"

#include <QSqlQuery>
#include <QTest>

class StoreTestDatabase
{
public:
    // False when the engine is not there (the test skips).
    bool open(const QString &engine, const QString &prefix)
    {
        const QString error = m_db.create(prefix);
        if (!error.isEmpty())
            qWarning("%s", qPrintable(error));
        m_gw = m_db.gatewayFor(engine);
        return m_gw != nullptr;
    }
    void close()
    {
        m_gw.reset();
        m_db.drop();
    }
    tess::DataGateway &gateway() { return *m_gw; }

    // What `store` shows for `key`, a read failure told.
    template <class Record, class Store, class Presets>
    Record load(Store &store, qint64 key, const Presets &presets)
    {
        Record r;
        const tess::DataStatus st = store.load(*m_gw, key, presets, &r);
        if (!st)
            qWarning("%s", qPrintable(st.text()));
        return r;
    }

    bool exec(const QString &sql)
    {
        QSqlQuery q(m_gw->database());
        if (q.exec(sql))
            return true;
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return false;
    }
    QVariant scalar(const QString &sql)
    {
        QSqlQuery q(m_gw->database());
        return q.exec(sql) && q.next() ? q.value(0) : QVariant();
    }
    int count(const QString &table) { return scalar(QStringLiteral("select count(*) from ") + table).toInt(); }
    void clear(std::initializer_list<const char *> tables)
    {
        for (const char *t : tables)
            exec(QStringLiteral("delete from ") + QLatin1String(t));
    }

    // While it lives, `table` is renamed away: writing its rows fails.
    class MissingTable
    {
    public:
        MissingTable(StoreTestDatabase &db, QString table) : m_db(db), m_table(std::move(table))
        {
            m_db.exec(QStringLiteral("alter table %1 rename to %1_away").arg(m_table));
        }
        ~MissingTable() { m_db.exec(QStringLiteral("alter table %1_away rename to %1").arg(m_table)); }

    private:
        StoreTestDatabase &m_db;
        QString m_table;
    };

private:
    EngineDatabases m_db;
    std::unique_ptr<tess::DataGateway> m_gw;
};

// Runs every case on SQLite, then on PostgreSQL.
#define STORE_TEST_MAIN(TestClass)                                                                                     \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        QCoreApplication app(argc, argv);                                                                              \
        int failed = 0;                                                                                                \
        for (const char *engine : {"sqlite", "postgres"}) {                                                            \
            TestClass test{QString::fromLatin1(engine)};                                                               \
            failed += QTest::qExec(&test, argc, argv);                                                                 \
        }                                                                                                              \
        return failed;                                                                                                 \
    }
