#pragma once

#include "data/DataGateway.h"

#include <QString>
#include <QStringList>

namespace tess {

struct WebDbConfig {
    QString host = QStringLiteral("127.0.0.1");
    int port = 8080;            // 0 picks a free port (tests)
    ConnectionSettings database;
    QString basePath = QStringLiteral("/");
    QString tlsCert;
    QString tlsKey;
    QString logFile;
    int statementTimeoutMs = 30000;
    int sessionIdleMinutes = 480;

    // Parses the command line; returns an error text, empty on success.
    QString parse(const QStringList &arguments);
    static QString usage();
    // "host=... port=... dbname=... user=... password=..." into the
    // settings of a PostgreSQL connection (kind "2").
    static ConnectionSettings fromConnInfo(const QString &conninfo, QString *error);
};

} // namespace tess
