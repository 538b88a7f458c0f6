#pragma once

#include "LoginThrottle.h"
#include "PasswordCheckGate.h"
#include "SessionStore.h"
#include "WebDbConfig.h"

#include <QFile>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace tess {

class DataGateway;
class DatabaseWorkers;

// The web database: logon, getdata, putdata and logout pages over one
// SQLite file or PostgreSQL database, for many workstations at once. Many
// connection threads read requests and write answers; a few database
// workers (DatabaseWorkers) run the database work in arrival order, each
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
    void stop();

private:
    struct Gateways;
    // The connections of the database worker this runs on.
    Gateways &gateways();
    // Runs database work on a database worker and waits: a logon's
    // (userKey 0) ahead of the rest, a user's in arrival order among the
    // few workers one user may hold (DatabaseWorkers).
    void onWorker(int userKey, const std::function<void()> &job);

    void handleLogon(const httplib::Request &req, httplib::Response &res);
    void handleGetData(const httplib::Request &req, httplib::Response &res);
    void handlePutData(const httplib::Request &req, httplib::Response &res);
    void handleLogout(const httplib::Request &req, httplib::Response &res);

    // A user whose row is gone loses the session: true when refused (the
    // answer is written).
    bool refuseGoneUser(const httplib::Request &req, httplib::Response &res, int userKey, const QString &page);

    std::optional<SessionStore::Session> session(const httplib::Request &req) const;
    static QString cookieToken(const httplib::Request &req);
    std::string sessionCookie(const QString &token) const;
    void log(const httplib::Request &req, const QString &page, const QString &outcome, int userKey = 0);

    WebDbConfig m_config;
    std::unique_ptr<httplib::Server> m_server;
    std::unique_ptr<DatabaseWorkers> m_workers;
    int m_port = 0;
    std::atomic<bool> m_serving{false};
    std::atomic<bool> m_stopRequested{false};
    quint64 m_id;
    mutable SessionStore m_sessions;
    LoginThrottle m_throttle;
    PasswordCheckGate m_passwordChecks;
    std::mutex m_logMutex;
    std::unique_ptr<QFile> m_log;
};

} // namespace tess
