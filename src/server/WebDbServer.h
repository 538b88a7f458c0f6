#pragma once

#include "CurrentUserRow.h"
#include "AnswerBudget.h"
#include "HttpMessage.h"
#include "LoginThrottle.h"
#include "PasswordCheckGate.h"
#include "RunningStatements.h"
#include "SessionStore.h"
#include "WebDbConfig.h"

#include <QFile>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace tess {

class ChangeWaiters;
class DataGateway;
class DatabaseWorkers;
class FeedPages;
class HttpServer;

// The web database: logon, getdata, putdata, changes and logout pages over one
// SQLite file or PostgreSQL database, for many workstations at once. The
// HTTP layer (HttpServer) reads requests and writes answers without a
// thread per connection and hands whole requests to handler threads; a few
// database workers (DatabaseWorkers) run the database work in arrival order, each
// with its own guarded read connection (getdata, GetDataReader) and its
// owner connection (logon, putdata).
class WebDbServer
{
public:
    explicit WebDbServer(WebDbConfig config);
    ~WebDbServer();

    // Binds the listening socket; returns an error text, empty on success.
    QString bind();
    int port() const { return m_port; }
    // Serves until stop() (blocking).
    void serve();
    // Takes no new connection, cancels the statements that run (their
    // writes roll back) and answers what is in flight, then ends serve():
    // within a few seconds, however long a request would have run.
    void stop();

private:
    struct Gateways;
    // The connections of the database worker this runs on.
    Gateways &gateways();
    // Runs database work on a database worker and waits: a logon's
    // (userKey 0) ahead of the rest, a user's in arrival order among the
    // few workers one user may hold (DatabaseWorkers).
    void onWorker(int userKey, const std::function<void()> &job);
    // The same for a user's page, which may be turned away: false (and the
    // answer written) when the user already has as much work waiting as
    // one user may.
    bool onUsersWorker(const HttpRequest &req, HttpResponse &res, int userKey, const QString &page,
                       const std::function<void()> &job);

    void handleLogon(const HttpRequest &req, HttpResponse &res);
    void handleGetData(const HttpRequest &req, HttpResponse &res);
    void handlePutData(const HttpRequest &req, HttpResponse &res);
    void handleLogout(const HttpRequest &req, HttpResponse &res);
    void handleChanges(const HttpRequest &req, HttpResponse &res);
    void handleFeedSettings(const HttpRequest &req, HttpResponse &res);

    // The session user's row as it stands now, on a database worker; a user
    // whose row is gone loses the session. Nothing when refused (the answer
    // is written).
    std::optional<CurrentUserRow> currentUser(const HttpRequest &req, HttpResponse &res, int userKey,
                                              const QString &page);

    std::optional<SessionStore::Session> session(const HttpRequest &req) const;
    static QString cookieValue(const HttpRequest &req, const char *name);
    static QString cookieToken(const HttpRequest &req);
    std::string sessionCookie(const QString &token) const;
    std::string deviceCookie(const QString &token) const;
    void log(const HttpRequest &req, const QString &page, const QString &outcome, int userKey = 0);
    // A failure of work that stop() cancelled, told as such.
    DataStatus stoppingOr(const DataStatus &status) const;

    WebDbConfig m_config;
    // The connections of the reads and writes running now (stop() cancels them).
    RunningStatements m_running;
    std::atomic<bool> m_stopping{false};
    std::unique_ptr<DatabaseWorkers> m_workers;
    int m_port = 0;
    quint64 m_id;
    mutable SessionStore m_sessions;
    LoginThrottle m_throttle;
    PasswordCheckGate m_passwordChecks;
    std::mutex m_logMutex;
    std::unique_ptr<QFile> m_log;
    // How long a password check takes here (a moving mean): a logon for a
    // name that does not exist is answered after as long, without a check.
    std::atomic<int> m_checkMs{100};
    // What one user's answers may hold until their client reads them.
    AnswerBudget m_answerBudget;
    std::unique_ptr<FeedPages> m_feeds;
    // Outlives the HTTP layer: connections that end tell it their client left.
    std::unique_ptr<ChangeWaiters> m_changes;
    // Last: its handler threads use everything above.
    std::unique_ptr<HttpServer> m_http;
};

} // namespace tess
