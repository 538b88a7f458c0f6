#pragma once

#include "core/data/DataGateway.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace tess {

struct WebDbConfig {
    QString host = QStringLiteral("127.0.0.1");
    int port = 8080;            // 0 picks a free port (tests)
    ConnectionSettings database;
    // PostgreSQL: the connection of the role getdata runs as (it may only
    // SELECT the program's tables and views; --pg-read).
    ConnectionSettings readDatabase;
    QString basePath = QStringLiteral("/");
    QString tlsCert;
    QString tlsKey;
    QString logFile;
    int statementTimeoutMs = 30000;
    int sessionIdleMinutes = 480;
    int sessionsPerUser = 16; // a logon past them ends the user's least recently used session
    qint64 maxAnswerBytes = 32ll * 1024 * 1024; // a getdata answer past this is refused
    qint64 maxRequestBytes = 64ll * 1024 * 1024; // a request body past this (as sent or unpacked) is refused
    // Database work (getdata, putdata, the logon's read) runs on a few
    // threads that own the connections, in arrival order; sockets are
    // served by event threads, so an idle or slow connection holds no
    // thread at all.
    int workers = defaultWorkers();             // database threads
    int workersPerUser = 2;                     // database threads one user's work may hold at once
    int waitingPerUser = 4;                     // more of one user's work waiting for them; past it 429
    int connections = 1024;                     // open connections at most
    int connectionsPerAddress = 64;             // of them without a session, from one address
    int connectionsPerUser = 32;                // of them with a session, of one user's sessions together
    int keepAliveSeconds = 5;                   // an idle connection is closed after this
    int requestSeconds = 10;                    // a request (a TLS handshake too) must arrive whole within this
    // The `changes` page (long polls for the change log): how long one
    // waits before it is answered with nothing, how many one session and
    // all together may hold, how often the log is looked at for other
    // programs' writes while anybody waits, and how long a burst of writes
    // is gathered into one answer.
    int changesWaitMs = 25000;
    int changesPerSession = 2;
    int changesPerUser = 8; // of all the user's sessions together
    int changesTotal = 512;
    int changesPollMs = 500;
    int changesGapMs = 250; // after answers, the next look waits this long (a burst of writes in few answers)

    // Where each option read from --config FILE stands ("FILE, line 3"),
    // by its name without dashes: errors about it say so.
    QHash<QString, QString> origins;
    // `message` about `option` (without dashes), led by where the option
    // was read when that was a configuration file.
    QString located(const QString &option, const QString &message) const;

    // Parses the command line; returns an error text, empty on success.
    // --config FILE reads options from FILE first (see withConfigFile).
    QString parse(const QStringList &arguments);
    // The command line with the options of its --config FILE put before
    // the rest: one "key=value" per line, the key a long option without
    // its dashes, # comments and blank lines skipped. An option the command
    // line gives itself is not taken from the file (--sqlite and --pg
    // count as one: the database).
    static QString withConfigFile(const QStringList &arguments, QStringList *expanded,
                                  QHash<QString, QString> *origins = nullptr);
    static QString usage();
    static int defaultWorkers();
    // "host=... port=... dbname=... user=..." into the settings of a
    // PostgreSQL connection (kind "2"). A password inside the text is
    // refused: the command line is visible to every local user (ps) and a
    // configuration file is read by more than the server, so it comes from
    // PGPASSWORD or ~/.pgpass.
    static ConnectionSettings fromConnInfo(const QString &conninfo, QString *error);
};

} // namespace tess
