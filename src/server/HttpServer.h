#pragma once

#include "HttpMessage.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>

namespace tess {

struct HttpServerOptions {
    std::string host = "127.0.0.1";
    int port = 0;                         // 0 picks a free port
    std::string tlsCert, tlsKey;          // both or neither
    size_t headerLimit = 16 * 1024;       // request line and header fields together
    int maxHeaderFields = 100;
    size_t anonymousBodyLimit = 16 * 1024; // a request without a session: a logon at most
    size_t bodyLimit = 64u * 1024 * 1024; // as sent and once unpacked
    int requestSeconds = 10;        // from the connection (or its first byte after an idle pause) to the request's end
    int sessionRequestSeconds = 300; // how long a page may take to answer later (a long poll's backstop)
    int keepAliveSeconds = 5;       // an idle connection is closed after this
    int writeSeconds = 120;
    int maxConnections = 1024;
    int anonymousPerAddress = 64;
    int perUser = 32; // connections of one user's sessions together
    int ioThreads = 2;
    int handlerThreads = 32;
};

// The HTTP(S) side of the web database, built to face a public address:
// sockets are served by a few event threads, so a slow or idle client holds
// no thread; every request must arrive whole within a deadline, its head
// and body are capped (a body also once unpacked), each address may hold
// only so many connections that have no session, and each user only so many
// with one (ConnectionRegistry). A logged-on user's request has the same
// deadline as anybody's: a session buys no time to trickle a body in.
// Complete requests are handed to a pool of handler threads.
class HttpServer
{
public:
    using Handler = std::function<void(const HttpRequest &, HttpResponse &)>;
    struct Hooks {
        // The user whose live session a request head carries, 0 for none
        // (read before the body).
        std::function<int(const HttpRequest &head)> sessionUser;
        // The answer to a refused request (status and reason).
        std::function<void(HttpResponse &, int status, const QString &text)> refuse;
        // Runs on every handled answer (before it is sent).
        std::function<void(const HttpRequest &, HttpResponse &)> finish;
        // A request refused by the HTTP layer itself.
        std::function<void(const std::string &address, const QString &what)> log;
    };

    HttpServer(HttpServerOptions options, Hooks hooks);
    ~HttpServer();
    HttpServer(const HttpServer &) = delete;
    HttpServer &operator=(const HttpServer &) = delete;

    void route(const std::string &method, const std::string &path, Handler handler);
    // Every path that starts with `pathHead` and goes on (a page whose path
    // carries a value, such as a feed's token); exact routes go first.
    void routeUnder(const std::string &method, const std::string &pathHead, Handler handler);
    // Listens; returns an error text, empty on success.
    QString bind();
    int port() const;
    // Serves until stop() (blocking).
    void run();
    // Takes no new connection; the open ones are still served.
    void stopAccepting();
    void stop();

    class Impl; // shared with the connections in the implementation

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace tess
