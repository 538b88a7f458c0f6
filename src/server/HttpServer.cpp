/*
 * An asynchronous HTTP/1.1 server built on Boost.Asio and Beast, plain or TLS. Impl holds the
 * options, routes, connection registry, io_context and handler thread pool, and accept admits each
 * socket through the registry and starts a Connection on its own strand. A connection reads a
 * head, checks header count, session, encoding and body size, reads and unpacks the body, runs the
 * page on a handler thread and posts the answer back to the strand. A deferred answer is awaited
 * by a watching read, and after each write a kept-alive connection loops back to readRequest. run
 * drives the context on ioThreads threads; stopAccepting drains it, and stop ends it.
 */
#include "HttpServer.h"

#include "ConnectionRegistry.h"
#include "DeferredAnswer.h"
#include "TlsSettings.h"
#include "core/data/DataError.h"
#include "core/data/web/GzipAnswer.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <limits>
#include <tuple>
#include <vector>
#include <map>
#include <optional>
#include <thread>

namespace tess {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// Returns -1 for any character that is not a hexadecimal digit.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string percentDecoded(std::string_view text, bool plusIsSpace)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Only a '%' followed by two hexadecimal digits is decoded, so "%2F" becomes '/'. A lone
        // '%', or one near the end of the text, is kept as it is.
        if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

void splitTarget(std::string_view target, HttpRequest &req)
{
    // The path is everything before the first '?' and is decoded without turning '+' into a space.
    // The query items are split on '&' and each item at its first '='.
    const size_t q = target.find('?');
    req.path = percentDecoded(target.substr(0, q), false);
    if (q == std::string_view::npos)
        return;
    std::string_view rest = target.substr(q + 1);
    while (!rest.empty()) {
        const size_t amp = rest.find('&');
        const std::string_view item = rest.substr(0, amp);
        // Empty items are skipped, and an item without '=' gets an empty value, so "a=1&&b" gives
        // (a, 1) and (b, "").
        if (!item.empty()) {
            const size_t eq = item.find('=');
            req.query.emplace_back(percentDecoded(item.substr(0, eq), true),
                                   eq == std::string_view::npos ? std::string() : percentDecoded(item.substr(eq + 1), true));
        }
        if (amp == std::string_view::npos)
            break;
        rest.remove_prefix(amp + 1);
    }
}

bool sameText(std::string_view a, std::string_view b)
{
    return beast::iequals(a, b);
}

} // namespace

class HttpServer::Impl
{
public:
    // The handler pool always has at least one thread, even when handlerThreads is zero or
    // negative.
    Impl(HttpServerOptions o, Hooks h)
        : options(std::move(o)), hooks(std::move(h)), registry(options.maxConnections, options.anonymousPerAddress, options.perUser),
          handlers(size_t(std::max(1, options.handlerThreads)))
    {
    }

    HttpServerOptions options;
    Hooks hooks;
    // Exact routes, keyed by method and path; registering the same pair again replaces the earlier
    // handler.
    std::map<std::pair<std::string, std::string>, Handler> routes;
    std::vector<std::tuple<std::string, std::string, Handler>> prefixRoutes; // method, path head, handler
    ConnectionRegistry registry; // outlives the connections the context still holds
    asio::io_context ioc;
    std::optional<asio::ssl::context> tls;
    tcp::acceptor acceptor{ioc};
    asio::thread_pool handlers;
    // While a stop drains: answers still to come (pages on handler threads
    // hold no work of the context) keep the context running.
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> draining;
    int port = 0;

    void accept();
    void handle(const HttpRequest &req, HttpResponse &res) const
    {
        const Handler *handler = nullptr;
        // An exact route wins. Otherwise the first prefix route in registration order whose head
        // is a strict prefix applies, so the head "/files/" matches "/files/a" but not "/files/"
        // itself.
        if (auto it = routes.find({req.method, req.path}); it != routes.end())
            handler = &it->second;
        for (const auto &[method, head, h] : prefixRoutes) {
            if (!handler && method == req.method && req.path.size() > head.size() && req.path.starts_with(head))
                handler = &h;
        }
        if (!handler) {
            refuse(res, 404, 404, QStringLiteral("No such page."));
            return;
        }
        (*handler)(req, res);
        // A deferred answer is finished when it is given.
        if (hooks.finish && !res.deferred)
            hooks.finish(req, res);
    }
    // An answer in the pages' own error form; `number` is what the client
    // reports, `status` the HTTP status.
    void refuse(HttpResponse &res, int status, int number, const QString &text) const
    {
        // The response is cleared, so nothing a handler set survives a refusal.
        res = HttpResponse();
        if (hooks.refuse)
            hooks.refuse(res, number, text);
        else
            res.body = text.toStdString();
        // The status is set after the hook, so the hook cannot change it.
        res.status = status;
    }
    void log(const std::string &address, const QString &what) const
    {
        if (hooks.log)
            hooks.log(address, what);
    }
};

// One connection, plain or TLS (Derived gives the stream). Every step is an
// asynchronous operation on the connection's strand; the stream's deadline
// is set once per phase (the whole request, the write, the idle pause), not
// per read, so trickling bytes does not keep a connection alive.
template <class Derived>
class Connection
{
public:
    // The buffer's maximum size is the header limit plus 8192 bytes. A head that overflows it is
    // reported as buffer_overflow and refused with 431.
    Connection(HttpServer::Impl &server, std::string address)
        : m_server(server), m_address(std::move(address)), m_buffer(server.options.headerLimit + 8192)
    {
    }
    // Runs when the last pending operation drops its shared pointer. A page still working is told
    // the client is gone, and the registry slot is freed.
    ~Connection()
    {
        if (m_deferred)
            m_deferred->clientGone();
        m_server.registry.remove(m_id);
    }

    void setId(quint64 id) { m_id = id; }

protected:
    Derived &derived() { return static_cast<Derived &>(*this); }
    beast::tcp_stream &lowest() { return beast::get_lowest_layer(derived().stream()); }
    const HttpServerOptions &options() const { return m_server.options; }

    void readRequest(bool first)
    {
        // A Beast parser handles a single message, so each request gets a new one.
        m_parser.emplace();
        m_parser->header_limit(std::uint32_t(options().headerLimit));
        // The body's limit is set once the head tells whose request it is.
        m_parser->body_limit(std::numeric_limits<std::uint64_t>::max());
        // On the first request, or when bytes of a pipelined request are already buffered, the
        // head is read at once under the request deadline.
        if (first || m_buffer.size() > 0) {
            // A pipelined request has begun to arrive: it has the deadline
            // of any request, not what is left of the one before's.
            if (!first)
                lowest().expires_after(std::chrono::seconds(options().requestSeconds));
            readHead();
            return;
        }
        // An idle connection waits only so long for the next request; once
        // its first byte is here, the request has its whole deadline.
        lowest().expires_after(std::chrono::seconds(options().keepAliveSeconds));
        acknowledgeAtOnce();
        // Reads the first bytes here, rather than in the head read, so the short keep-alive
        // deadline can be swapped for the request deadline once data arrives.
        derived().stream().async_read_some(
            m_buffer.prepare(4096), [self = derived().shared_from_this()](beast::error_code ec, size_t n) {
                if (ec)
                    return self->close();
                self->m_buffer.commit(n);
                self->lowest().expires_after(std::chrono::seconds(self->options().requestSeconds));
                self->readHead();
            });
    }

    void close() { derived().closeStream(); }

private:
    void readHead()
    {
        http::async_read_header(derived().stream(), m_buffer, *m_parser,
                                [self = derived().shared_from_this()](beast::error_code ec, size_t) { self->onHead(ec); });
    }

    void onHead(beast::error_code ec)
    {
        // A head longer than the header limit, or one that overflows the buffer, is refused with
        // 431 and the connection closed.
        if (ec == http::error::header_limit || ec == http::error::buffer_overflow) {
            m_server.log(m_address, QStringLiteral("header too large"));
            return refuse(431, QStringLiteral("The request's header is too large."));
        }
        if (ec) {
            if (ec == beast::error::timeout)
                m_server.log(m_address, QStringLiteral("request not complete in time"));
            return close();
        }
        const auto &head = m_parser->get();
        m_request = HttpRequest();
        m_request.method = std::string(head.method_string());
        splitTarget(head.target(), m_request);
        m_request.remoteAddress = m_address;
        int fields = 0;
        for (const auto &field : head) {
            // Counts fields as they are copied, so a head with more than maxHeaderFields is
            // refused before the rest is copied.
            if (++fields > options().maxHeaderFields) {
                m_server.log(m_address, QStringLiteral("too many header fields"));
                return refuse(431, QStringLiteral("The request has too many header fields."));
            }
            m_request.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
        }
        m_keepAlive = head.keep_alive();
        m_request.sessionUser = m_server.hooks.sessionUser ? m_server.hooks.sessionUser(m_request) : 0;
        m_request.hasSession = m_request.sessionUser != 0;
        // markSession fails when this user already has too many connections, and the request is
        // refused with 429.
        if (m_request.hasSession && !m_server.registry.markSession(m_id, m_request.sessionUser)) {
            m_server.log(m_address, QStringLiteral("too many connections of one user"));
            return refuse(429, QStringLiteral("This user has too many requests under way; try again in a moment."));
        }
        const std::string encoding = m_request.header("Content-Encoding");
        if (!encoding.empty() && !sameText(encoding, "gzip") && !sameText(encoding, "identity"))
            return refuse(415, QStringLiteral("The request's body is in an encoding the server does not take."));
        // Logged-on requests get bodyLimit and anonymous ones anonymousBodyLimit. The same limit
        // bounds the unpacked size in onBody.
        const size_t limit = m_request.hasSession ? options().bodyLimit : options().anonymousBodyLimit;
        const auto length = m_parser->content_length();
        // A declared length over the limit is refused before any body is read. A body without a
        // length is stopped by body_limit as it arrives.
        if (length && *length > limit)
            return refuseBody();
        m_parser->body_limit(limit);
        readBody();
    }

    void readBody()
    {
        // Reads piece by piece until the parser has the whole body, with the whole-request
        // deadline still running.
        if (m_parser->is_done())
            return onBody({});
        acknowledgeAtOnce();
        http::async_read_some(derived().stream(), m_buffer, *m_parser,
                              [self = derived().shared_from_this()](beast::error_code ec, size_t) {
                                  if (ec)
                                      return self->onBody(ec);
                                  self->readBody();
                              });
    }

    // A client writes a large body in pieces (Qt's in 16 KB writes) and
    // holds the last small piece back until the server acknowledges what it
    // sent. Having just answered, the server's socket delays acknowledgements
    // for a reply to ride on, and a save waits 40 ms for none; so a request
    // is read acknowledging at once.
    void acknowledgeAtOnce()
    {
        int on = 1;
        ::setsockopt(lowest().socket().native_handle(), IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
    }

    void refuseBody()
    {
        m_server.log(m_address, m_request.hasSession ? QStringLiteral("body too large")
                                                     : QStringLiteral("large body without session"));
        // Logged-on clients get a 413 that states the limit in whole megabytes.
        if (m_request.hasSession)
            return refuse(413, QStringLiteral("The request is larger than the web database takes (%1 MB).")
                                   .arg(options().bodyLimit / (1024 * 1024)));
        // The same answer as the pages give without a session, so the
        // program asks for a logon.
        refuse(200, int(DataErrorCode::NotLoggedIn), QStringLiteral("Not logged in to the web database."));
    }

    void onBody(beast::error_code ec)
    {
        if (ec == http::error::body_limit)
            return refuseBody();
        if (ec) {
            if (ec == beast::error::timeout)
                m_server.log(m_address, QStringLiteral("request not complete in time"));
            return close();
        }
        std::string &raw = m_parser->get().body();
        if (sameText(m_request.header("Content-Encoding"), "gzip")) {
            const size_t limit = m_request.hasSession ? options().bodyLimit : options().anonymousBodyLimit;
            // Decompresses under the same limit as the raw body, so a small gzip body cannot
            // unpack past what the server takes.
            std::optional<QByteArray> plain = GzipAnswer::decompress(QByteArray::fromStdString(raw), qsizetype(limit));
            if (!plain) {
                m_server.log(m_address, QStringLiteral("compressed body too large or damaged"));
                return refuse(413, QStringLiteral("The compressed request is damaged or unpacks to more than the web "
                                                  "database takes."));
            }
            m_request.body = std::move(*plain);
        } else {
            m_request.body = QByteArray(raw.data(), qsizetype(raw.size()));
        }
        // The parser, with the raw body, is freed before the page runs.
        m_parser.reset();
        m_server.registry.setBusy(m_id, true);
        // The page runs on a handler thread; the answer comes back to this
        // connection's strand.
        asio::post(m_server.handlers, [self = derived().shared_from_this()] {
            HttpResponse res;
            self->m_server.handle(self->m_request, res);
            // The page answers later, so the connection only registers its interest on the strand
            // and no handler thread waits.
            if (std::shared_ptr<DeferredAnswer> later = res.deferred) {
                asio::post(self->derived().stream().get_executor(), [self, later] { self->waitFor(later); });
                return;
            }
            asio::post(self->derived().stream().get_executor(),
                       [self, res = std::move(res)]() mutable { self->respond(std::move(res)); });
        });
    }

    // A page answers later: no thread waits for it. The socket is read
    // meanwhile, so a client that leaves is noticed (and the page told).
    void waitFor(const std::shared_ptr<DeferredAnswer> &later)
    {
        m_deferred = later;
        // Only a backstop: the page answers long before.
        lowest().expires_after(std::chrono::seconds(options().sessionRequestSeconds));
        watchClient();
        // A weak pointer lets the connection die while the page still holds the DeferredAnswer. A
        // late answer then finds nothing and is dropped.
        std::weak_ptr<Derived> weak = derived().shared_from_this();
        auto executor = derived().stream().get_executor();
        later->attach([weak, executor](HttpResponse res) {
            asio::post(executor, [weak, res = std::move(res)]() mutable {
                if (auto self = weak.lock())
                    self->deferredArrived(std::move(res));
            });
        });
    }

    void watchClient()
    {
        derived().stream().async_read_some(
            m_buffer.prepare(1024), [self = derived().shared_from_this()](beast::error_code ec, size_t n) {
                if (!ec)
                    self->m_buffer.commit(n);
                self->onWatched(ec);
            });
    }

    void onWatched(beast::error_code ec)
    {
        // An answer has arrived. The read ended only because deferredArrived cancelled it, so its
        // error is ignored and the answer is written.
        if (m_deferredAnswer) {
            HttpResponse res = std::move(*m_deferredAnswer);
            m_deferredAnswer.reset();
            m_deferred.reset();
            return respond(std::move(res));
        }
        // Gone, or sending more than a next request's head while it waits.
        if (ec || m_buffer.size() > options().headerLimit) {
            if (std::shared_ptr<DeferredAnswer> later = std::move(m_deferred))
                later->clientGone();
            return close();
        }
        watchClient();
    }

    void deferredArrived(HttpResponse res)
    {
        // An answer that arrives after the client is gone is dropped, because onWatched has
        // already cleared m_deferred.
        if (!m_deferred)
            return;
        if (m_server.hooks.finish)
            m_server.hooks.finish(m_request, res);
        m_deferredAnswer = std::move(res);
        // The watching read ends (aborted) and sends it: one operation at a
        // time on the stream.
        lowest().cancel();
    }

    void refuse(int status, const QString &text) { refuse(status, status, text); }
    void refuse(int status, int number, const QString &text)
    {
        HttpResponse res;
        m_server.refuse(res, status, number, text);
        // Every refusal closes the connection after it is written.
        res.closeConnection = true;
        respond(std::move(res));
    }

public:
    void respond(HttpResponse res)
    {
        // A logon marks the new session. Otherwise a session request that stays open keeps its
        // mark, so its registry slot counts against the user and not the address.
        if (res.startsSession)
            m_server.registry.markSession(m_id, res.sessionUser);
        else if (m_request.hasSession && !res.closeConnection)
            m_server.registry.markSession(m_id, m_request.sessionUser);
        m_server.registry.setBusy(m_id, false);
        // The delay runs on a timer on the strand. delayMs is zeroed so that the second call to
        // respond writes at once, and the lambda keeps the timer alive.
        if (res.delayMs > 0) {
            auto timer = std::make_shared<asio::steady_timer>(derived().stream().get_executor());
            timer->expires_after(std::chrono::milliseconds(res.delayMs));
            res.delayMs = 0;
            timer->async_wait([self = derived().shared_from_this(), timer, res = std::move(res)](beast::error_code) mutable {
                self->respond(std::move(res));
            });
            return;
        }
        auto answer = std::make_shared<http::response<http::string_body>>();
        answer->version(11);
        answer->result(unsigned(res.status));
        for (const auto &[name, value] : res.headers)
            answer->insert(name, value);
        if (!res.contentType.empty())
            answer->set(http::field::content_type, res.contentType);
        answer->body() = std::move(res.body);
        // Kept alive only when the client asked for it and the response does not demand a close.
        const bool keep = m_keepAlive && !res.closeConnection;
        answer->keep_alive(keep);
        answer->prepare_payload();
        lowest().expires_after(std::chrono::seconds(options().writeSeconds));
        http::async_write(derived().stream(), *answer,
                          [self = derived().shared_from_this(), answer, keep,
                           held = std::move(res.heldUntilSent)](beast::error_code ec, size_t) {
                              if (ec || !keep)
                                  return self->close();
                              // Loops back for the next request on the same connection.
                              self->readRequest(false);
                          });
    }

protected:
    HttpServer::Impl &m_server;
    std::string m_address;
    // Stays 0 until setId, which startConnection calls only after the registry has admitted the
    // connection.
    quint64 m_id = 0;
    beast::flat_buffer m_buffer;
    std::optional<http::request_parser<http::string_body>> m_parser;
    HttpRequest m_request;
    bool m_keepAlive = false;
    std::shared_ptr<DeferredAnswer> m_deferred;   // while a page's answer is awaited
    std::optional<HttpResponse> m_deferredAnswer; // arrived, sent once the watching read ends
};

class PlainConnection : public Connection<PlainConnection>, public std::enable_shared_from_this<PlainConnection>
{
public:
    PlainConnection(HttpServer::Impl &server, tcp::socket socket, std::string address)
        : Connection(server, std::move(address)), m_stream(std::move(socket))
    {
    }
    beast::tcp_stream &stream() { return m_stream; }
    void start()
    {
        m_stream.expires_after(std::chrono::seconds(options().requestSeconds));
        readRequest(true);
    }
    void closeStream()
    {
        beast::error_code ec;
        // Shuts down the send half first, so the client sees the end of the answer before the
        // socket closes.
        m_stream.socket().shutdown(tcp::socket::shutdown_send, ec);
        m_stream.close();
    }

private:
    beast::tcp_stream m_stream;
};

class TlsConnection : public Connection<TlsConnection>, public std::enable_shared_from_this<TlsConnection>
{
public:
    TlsConnection(HttpServer::Impl &server, tcp::socket socket, std::string address)
        : Connection(server, std::move(address)), m_stream(std::move(socket), *server.tls)
    {
    }
    beast::ssl_stream<beast::tcp_stream> &stream() { return m_stream; }
    void start()
    {
        // The handshake counts against the first request's deadline.
        lowest().expires_after(std::chrono::seconds(options().requestSeconds));
        // A failed handshake closes the TCP socket directly, since there is no TLS session to shut
        // down.
        m_stream.async_handshake(asio::ssl::stream_base::server, [self = shared_from_this()](beast::error_code ec) {
            if (ec)
                return self->lowest().close();
            self->readRequest(true);
        });
    }
    void closeStream()
    {
        // A second call, while the TLS shutdown is under way, closes the socket directly.
        if (m_closing)
            return lowest().close();
        m_closing = true;
        // The TLS shutdown gets at most 2 seconds before the socket is closed anyway.
        lowest().expires_after(std::chrono::seconds(2));
        m_stream.async_shutdown([self = shared_from_this()](beast::error_code) { self->lowest().close(); });
    }

private:
    beast::ssl_stream<beast::tcp_stream> m_stream;
    bool m_closing = false;
};

namespace {
template <class C>
void startConnection(HttpServer::Impl &server, tcp::socket socket, const std::string &address)
{
    auto connection = std::make_shared<C>(server, std::move(socket), address);
    std::weak_ptr<C> weak = connection;
    // The registry gets a callback that closes this connection on its own strand. It holds only a
    // weak pointer, so the registry does not keep the connection alive.
    const quint64 id = server.registry.admit(address, [weak] {
        if (auto c = weak.lock()) {
            asio::post(c->stream().get_executor(), [c] { beast::get_lowest_layer(c->stream()).close(); });
        }
    });
    // A registry that is full returns 0; the unstarted connection is then destroyed and its socket
    // closed.
    if (!id) {
        server.log(address, QStringLiteral("connection refused: server full"));
        return;
    }
    connection->setId(id);
    connection->start();
}
} // namespace

void HttpServer::Impl::accept()
{
    acceptor.async_accept(asio::make_strand(ioc), [this](beast::error_code ec, tcp::socket socket) {
        // An aborted accept, or a closed acceptor, ends the accept loop; every other outcome
        // accepts again.
        if (ec == asio::error::operation_aborted || !acceptor.is_open())
            return;
        if (!ec) {
            // Answers go out as soon as they are written: the tail of a
            // large answer must not wait for the client's acknowledgement.
            beast::error_code optionError;
            socket.set_option(tcp::no_delay(true), optionError);
            beast::error_code addressError;
            const auto remote = socket.remote_endpoint(addressError);
            // A socket whose peer address cannot be read is dropped without being answered.
            if (!addressError) {
                const std::string address = remote.address().to_string();
                if (tls)
                    startConnection<TlsConnection>(*this, std::move(socket), address);
                else
                    startConnection<PlainConnection>(*this, std::move(socket), address);
            }
        } else {
            // Out of descriptors and the like: pause instead of spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        accept();
    });
}

HttpServer::HttpServer(HttpServerOptions options, Hooks hooks)
    : m_impl(std::make_unique<Impl>(std::move(options), std::move(hooks)))
{
}

HttpServer::~HttpServer()
{
    // Stops first, then waits for the handler threads, so no page is still running when Impl is
    // destroyed.
    stop();
    m_impl->handlers.join();
}

void HttpServer::route(const std::string &method, const std::string &path, Handler handler)
{
    // Registering the same method and path again replaces the earlier handler.
    m_impl->routes[{method, path}] = std::move(handler);
}

void HttpServer::routeUnder(const std::string &method, const std::string &pathHead, Handler handler)
{
    // Prefix routes are tried in the order they are registered.
    m_impl->prefixRoutes.emplace_back(method, pathHead, std::move(handler));
}

int HttpServer::port() const { return m_impl->port; }

QString HttpServer::bind()
{
    Impl &d = *m_impl;
    // TLS is used only when a certificate is configured; a configuration error is returned as
    // text.
    if (!d.options.tlsCert.empty()) {
        d.tls.emplace(asio::ssl::context::tls_server);
        const std::string error = TlsSettings::configure(*d.tls, d.options.tlsCert, d.options.tlsKey);
        if (!error.empty())
            return QString::fromStdString(error);
    }
    beast::error_code ec;
    // A name ("localhost", the server's host name) listens on its first
    // address, as a numeric address listens on itself.
    tcp::endpoint endpoint;
    const auto address = asio::ip::make_address(d.options.host, ec);
    if (!ec) {
        endpoint = tcp::endpoint(address, static_cast<unsigned short>(d.options.port));
    } else {
        tcp::resolver resolver(d.ioc);
        const auto found = resolver.resolve(d.options.host, std::to_string(d.options.port),
                                            tcp::resolver::passive, ec);
        if (ec || found.empty())
            return QStringLiteral("Cannot listen on %1: %2.")
                .arg(QString::fromStdString(d.options.host),
                     ec ? QString::fromStdString(ec.message()) : QStringLiteral("the name has no address"));
        endpoint = found.begin()->endpoint();
    }
    d.acceptor.open(endpoint.protocol(), ec);
    if (!ec)
        d.acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec)
        d.acceptor.bind(endpoint, ec);
    // A real backlog: an office that connects at once (the morning's
    // logons) must not see connections refused.
    if (!ec)
        d.acceptor.listen(asio::socket_base::max_listen_connections, ec);
    // The system's reason ("Address already in use", "Permission denied")
    // tells the administrator what to change.
    if (ec)
        return QStringLiteral("Cannot listen on %1:%2: %3.")
            .arg(QString::fromStdString(d.options.host))
            .arg(d.options.port)
            .arg(QString::fromStdString(ec.message()));
    // Reads the port back, so a configured port of 0 reports the port the system chose.
    d.port = d.acceptor.local_endpoint().port();
    d.accept();
    return {};
}

void HttpServer::run()
{
    Impl &d = *m_impl;
    std::vector<std::thread> more;
    // The calling thread plus ioThreads - 1 more all run the context. run returns once the context
    // is stopped or has no work left.
    for (int i = 1; i < d.options.ioThreads; ++i)
        more.emplace_back([&d] { d.ioc.run(); });
    d.ioc.run();
    for (auto &t : more)
        t.join();
}

void HttpServer::stopAccepting()
{
    Impl &d = *m_impl;
    // The work guard keeps run going after the acceptor closes, so connections still in progress
    // can finish.
    d.draining.emplace(d.ioc.get_executor());
    // The acceptor is closed on the context's own threads; its pending accept then ends with an
    // error and the loop stops.
    asio::post(d.ioc, [&d] {
        beast::error_code ec;
        d.acceptor.close(ec);
    });
}

void HttpServer::stop()
{
    Impl &d = *m_impl;
    asio::post(d.ioc, [&d] {
        beast::error_code ec;
        d.acceptor.close(ec);
    });
    // A stop before run() starts still counts: the context stays stopped.
    d.ioc.stop();
    // Releases any drain guard, so nothing keeps the context alive.
    d.draining.reset();
}

} // namespace tess
