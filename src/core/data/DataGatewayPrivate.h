#pragma once

// The state behind a DataGateway, shared by the files that implement it
// (DataGateway*.cpp). Not for use outside the gateway.

#include "ConnectionCache.h"
#include "DataGateway.h"
#include "RelationCatalog.h"
#include "SqlDialect.h"
#include "UnitOfWork.h"

#include <QHash>

#include <chrono>
#include <memory>

namespace tess {

struct DataGateway::Data {
    ConnectionSettings settings;
    DatabaseEngine engine = DatabaseEngine::None;
    SqlDialect dialect;
    ConnectionCache connections;
    RelationCatalog catalog;

    bool webMode = false;
    QString webBase;
    std::shared_ptr<WebBackend> web;

    bool busy = false;
    bool inLogin = false; // the login window is up (it may read through the gateway)
    // After the user was told the server does not answer, or declined the
    // login, the reads a window makes next fail quietly for a moment
    // instead of repeating the message or the login once per read.
    std::chrono::steady_clock::time_point quietUntil;
    DataStatus quietFailure; // what the reads get meanwhile (reported)
    QString loginReason;
    // The web server said this workstation's session is gone; cleared by
    // the next login.
    bool sessionLost = false;
    bool quiet() const { return std::chrono::steady_clock::now() < quietUntil; }

    std::unique_ptr<UnitOfWork> unit; // an open DataGateway::Transaction
    QVector<int> stampFields; // of the save running (saveRecordset with stamps)
    quint64 changeCount = 0;

    // The same texts come again and again (lookups in a loop, a list read
    // anew): each is translated once for the dialect it was translated for.
    QHash<QString, QString> translations;
    SqlDialect::Engine translatedFor = SqlDialect::Engine::Generic;

    // PostgreSQL, directly or through ODBC.
    bool postgresDialect() const { return dialect.engine() == SqlDialect::Engine::PostgreSQL; }
    QString translated(const QString &sql);
    // The connection's kept statements (SQLite and PostgreSQL; ODBC drivers
    // differ too much in what a kept statement survives): null otherwise.
    StatementCache *statements();
};

// Why a unit of work does not ask who is logged in.
DataStatus notLoggedInDuringUnit();

} // namespace tess
