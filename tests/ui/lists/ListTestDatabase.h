/*
 * Builds a throwaway SQLite database with the full schema inside a temporary program folder. It
 * points the list windows' shared environment at a gateway on that database, a logged-in user and
 * full rights. A second, named Qt connection runs the tests' own statements and queries beside the
 * program's gateway. The destructor resets the environment before closing that connection, so no
 * window can reach a fixture that is gone.
 */
#pragma once

#include "core/app/settings/ProgramFolder.h"
#include "core/data/DataGateway.h"
#include "core/schema/Schema.h"
#include "ui/lists/ListWindowHooks.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// A program folder with a fresh database of the full schema, a gateway on
// it and the list windows' environment pointing there.
class ListTestDatabase
{
public:
    ListTestDatabase()
    {
        tess::ProgramFolder::setPath(m_home.path());
        m_path = m_home.filePath(QStringLiteral("lists.db"));
        const tess::DataStatus st = tess::Schema::createSqliteFile(m_path);
        if (!st)
            qFatal("schema: %s", qPrintable(st.description));
        m_gateway = std::make_unique<tess::DataGateway>();
        m_gateway->setConnection({QStringLiteral("1"), m_path, {}, {}, {}});
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("list-fixture"));
        m_db.setDatabaseName(m_path);
        m_db.open();
        auto &env = tess::ListEnvironment::instance();
        // These lambdas capture this, so the environment must be cleared before the fixture dies,
        // as the destructor does first.
        env.gateway = [this] { return m_gateway.get(); };
        env.currentUser = [this] { return m_user; };
        env.rights = [this] { return m_rights; };
        // The user and rights are set after the lambdas because the lambdas read them on each
        // call, so tests may also change them later.
        m_user.loggedIn = true;
        m_user.userKey = 1;
        m_user.status = 0;
        m_rights = tess::Rights::all();
    }
    ~ListTestDatabase()
    {
        tess::ListEnvironment::instance() = {};
        m_db.close();
        // The handle is dropped before removeDatabase, which warns while any QSqlDatabase object
        // still refers to the connection.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("list-fixture"));
    }

    // Runs a statement of the fixture (not of the program).
    void exec(const QString &sql)
    {
        QSqlQuery q(m_db);
        if (!q.exec(sql))
            qFatal("fixture: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    }
    // Returns an invalid QVariant when the statement fails or yields no row, so toInt on a missing
    // row gives 0.
    QVariant scalar(const QString &sql)
    {
        QSqlQuery q(m_db);
        if (!q.exec(sql) || !q.next())
            return {};
        return q.value(0);
    }
    // Groups many inserts into one transaction instead of one commit per statement.
    void beginBulk() { m_db.transaction(); }
    void endBulk() { m_db.commit(); }

    QTemporaryDir m_home;
    QString m_path;
    std::unique_ptr<tess::DataGateway> m_gateway;
    QSqlDatabase m_db;
    tess::CurrentUser m_user;
    tess::Rights m_rights;
};
