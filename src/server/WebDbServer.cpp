#include "WebDbServer.h"

#include "ChangeVisibility.h"
#include "ChangeWaiters.h"
#include "DatabasePreparation.h"
#include "WriteAuthor.h"
#include "FeedPages.h"
#include "GetDataReader.h"
#include "ConnectionLiveness.h"
#include "HttpServer.h"
#include "CurrentUserRow.h"
#include "DatabaseWorkers.h"
#include "DeferredAnswer.h"
#include "PutDataApplier.h"
#include "ReadRights.h"

#include "core/app/passwords/PasswordHash.h"
#include "core/data/DataGateway.h"
#include "core/data/Recordset.h"
#include "core/data/web/ChangeRowset.h"
#include "core/data/web/GzipAnswer.h"
#include "core/data/web/HttpWebBackend.h"
#include "core/data/web/PutDataBatch.h"
#include "core/data/web/RowsetXml.h"
#include "core/data/web/SqlStatementCheck.h"
#include "core/app/login/TableRights.h"
#include "core/live/ChangeAuthor.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QUrlQuery>

#include <chrono>
#include <thread>
#include <unordered_map>

namespace tess {

namespace {

const char *const kCookieName = "TESSSESSION";
// The workstation's device token (LoginThrottle): kept for a year.
const char *const kDeviceCookieName = "TESSDEVICE";
constexpr int kDeviceCookieSeconds = 365 * 24 * 3600;
const char *const kXml = "text/xml; charset=utf-8";

std::atomic<quint64> g_nextServerId{1};

// SQLSTATE 40001 as the gateway reports it.
constexpr int kSerializationFailure = 40001;

QString qs(const std::string &s) { return QString::fromStdString(s); }

void answer(HttpResponse &res, const QByteArray &body)
{
    res.body.assign(body.constData(), size_t(body.size()));
    res.contentType = kXml;
}

void answerMaybeCompressed(const HttpRequest &req, HttpResponse &res, const QByteArray &body)
{
    if (GzipAnswer::accepted(req.header("Accept-Encoding"))) {
        if (std::optional<std::string> gz = GzipAnswer::compress(body)) {
            res.setHeader("Content-Encoding", "gzip");
            res.body = std::move(*gz);
            res.contentType = kXml;
            return;
        }
    }
    answer(res, body);
}

void answerError(HttpResponse &res, int number, const QString &text)
{
    PutDataAnswer a;
    a.status = DataStatus::failure(number, text);
    answer(res, a.toXml());
}

// The logon answer: the users row's key, status and person, or no row.
QByteArray logonRowset(bool accepted, int key, int status, int personKey)
{
    Recordset rs;
    QVector<FieldInfo> fields(3);
    fields[0] = {QStringLiteral("pKey"), FieldType::Integer, QStringLiteral("users"), QStringLiteral("PKey"), true, true};
    fields[1] = {QStringLiteral("Status"), FieldType::SmallInt, QStringLiteral("users"), QStringLiteral("Status")};
    fields[2] = {QStringLiteral("PersonKey"), FieldType::Integer, QStringLiteral("users"), QStringLiteral("PersonKey")};
    std::vector<Recordset::Row> rows;
    if (accepted) {
        Recordset::Row r;
        r.values = {key, status, personKey};
        rows.push_back(r);
    }
    rs.load(fields, std::move(rows));
    return RowsetXml::write(rs);
}

// Password columns never leave the server.
bool isSecretColumn(const FieldInfo &f)
{
    return f.name.compare(QLatin1String("UPassword"), Qt::CaseInsensitive) == 0
        || f.baseColumn.compare(QLatin1String("UPassword"), Qt::CaseInsensitive) == 0;
}

// The hash unknown user names are checked against, so a refusal takes as
// long for a name that does not exist as for a wrong password.
const QString &dummyHash()
{
    static const QString hash = PasswordHash::hash(QStringLiteral("no such user"));
    return hash;
}

// The getdata text: the ID parameter of the address or of a form body
// (which the client sends for long statements; the HTTP library parses
// only small form bodies itself).
QString getDataText(const HttpRequest &req)
{
    if (req.hasParam("ID"))
        return qs(req.param("ID"));
    const QUrlQuery form(QString::fromUtf8(req.body).replace(u'+', QStringLiteral("%20")));
    return form.queryItemValue(QStringLiteral("ID"), QUrl::FullyDecoded);
}

} // namespace

struct WebDbServer::Gateways {
    std::unique_ptr<GetDataReader> reader;
    std::unique_ptr<DataGateway> writer;
};

WebDbServer::WebDbServer(WebDbConfig config)
    : m_config(std::move(config)), m_id(g_nextServerId++), m_sessions(m_config.sessionIdleMinutes, m_config.sessionsPerUser),
      m_answerBudget(2 * m_config.maxAnswerBytes)
{
    if (!m_config.logFile.isEmpty()) {
        m_log = std::make_unique<QFile>(m_config.logFile);
        const bool open = m_config.logFile == QLatin1String("-")
            ? m_log->open(stderr, QIODevice::WriteOnly | QIODevice::Text) // "-": standard error
            : m_log->open(QIODevice::Append | QIODevice::Text);
        if (!open)
            m_log.reset();
    }
}

WebDbServer::~WebDbServer()
{
    stop();
    // No answer may go to a connection the HTTP layer has dropped.
    if (m_changes)
        m_changes->shutdown();
    m_http.reset();
}

WebDbServer::Gateways &WebDbServer::gateways()
{
    // One pair of connections per worker thread and server; they close when
    // the worker thread ends.
    thread_local std::unordered_map<quint64, Gateways> perServer;
    Gateways &g = perServer[m_id];
    if (!g.reader) {
        const bool pg = m_config.database.kind == QLatin1String("2");
        g.reader = std::make_unique<GetDataReader>(pg ? m_config.readDatabase : m_config.database,
                                                   m_config.statementTimeoutMs, m_config.maxAnswerBytes);
        g.writer = std::make_unique<DataGateway>();
        g.writer->setConnection(m_config.database);
        g.reader->setOwner(g.writer.get());
        g.reader->setRunning(&m_running);
    }
    // A connection the database closed (a restart) is not kept.
    ConnectionLiveness::replaceIfDead(*g.writer);
    return g;
}

QString WebDbServer::bind()
{
    QByteArray deviceKey;
    const QString prepared = DatabasePreparation::run(m_config, &deviceKey);
    if (!prepared.isEmpty())
        return prepared;
    m_throttle.setKey(deviceKey);
    {
        QElapsedTimer t;
        t.start();
        PasswordHash::verify(QStringLiteral("timing"), dummyHash());
        m_checkMs = int(std::max<qint64>(1, t.elapsed()));
    }
    HttpServerOptions o;
    o.host = m_config.host.toStdString();
    o.port = m_config.port;
    o.tlsCert = m_config.tlsCert.toStdString();
    o.tlsKey = m_config.tlsKey.toStdString();
    o.bodyLimit = size_t(m_config.maxRequestBytes);
    o.requestSeconds = m_config.requestSeconds;
    o.keepAliveSeconds = m_config.keepAliveSeconds;
    o.maxConnections = m_config.connections;
    o.anonymousPerAddress = m_config.connectionsPerAddress;
    o.perUser = m_config.connectionsPerUser;
    HttpServer::Hooks hooks;
    hooks.sessionUser = [this](const HttpRequest &head) {
        const auto s = m_sessions.find(cookieToken(head));
        return s ? s->userKey : 0;
    };
    hooks.refuse = [](HttpResponse &res, int number, const QString &text) { answerError(res, number, text); };
    // Every request of a live session renews the cookie, so it lives as
    // long as the server keeps the session (SessionStore's idle time).
    hooks.finish = [this](const HttpRequest &req, HttpResponse &res) {
        if (res.hasHeader("Set-Cookie"))
            return;
        const QString token = cookieToken(req);
        if (!token.isEmpty() && m_sessions.find(token))
            res.setHeader("Set-Cookie", sessionCookie(token));
    };
    hooks.log = [this](const std::string &address, const QString &what) {
        HttpRequest req;
        req.remoteAddress = address;
        log(req, QStringLiteral("request"), what);
    };
    m_workers = std::make_unique<DatabaseWorkers>(m_config.workers, m_config.workersPerUser, m_config.waitingPerUser);
    m_changes = std::make_unique<ChangeWaiters>(
        m_config.database,
        ChangeWaiters::Limits{m_config.changesWaitMs, m_config.changesPollMs, m_config.changesPerSession,
                              m_config.changesTotal, 500, m_config.changesGapMs,
                              m_config.changesPerUser},
        [](QSqlDatabase &db, int userKey) {
            using View = ChangeWaiters::UserView;
            DataStatus error;
            const std::optional<CurrentUserRow> row = CurrentUserRow::read(db, userKey, &error);
            if (!row)
                return View{error ? View::State::Gone : View::State::Unreadable, {}};
            const ChangeVisibility visibility(*row);
            return View{View::State::Found, [visibility](const QString &table) { return visibility.sees(table); }};
        });
    m_http = std::make_unique<HttpServer>(o, hooks);
    const std::string base = m_config.basePath.toStdString();
    m_http->route("GET", base + "logon.asp", [this](const auto &req, auto &res) { handleLogon(req, res); });
    m_http->route("GET", base + "getdata.asp", [this](const auto &req, auto &res) { handleGetData(req, res); });
    m_http->route("POST", base + "getdata.asp", [this](const auto &req, auto &res) { handleGetData(req, res); });
    m_http->route("POST", base + "putdata.asp", [this](const auto &req, auto &res) { handlePutData(req, res); });
    m_http->route("GET", base + "logout.asp", [this](const auto &req, auto &res) { handleLogout(req, res); });
    m_http->route("GET", base + "changes.asp", [this](const auto &req, auto &res) { handleChanges(req, res); });
    m_feeds = std::make_unique<FeedPages>(
        base, [this](int userKey, const auto &job) { onWorker(userKey, [&] { job(*gateways().writer); }); },
        [this](const HttpRequest &req, const QString &page, const QString &outcome, int userKey) {
            log(req, page, outcome, userKey);
        },
        [](HttpResponse &res, int number, const QString &text) { answerError(res, number, text); });
    m_http->routeUnder("GET", m_feeds->feedPathHead(), [this](const auto &req, auto &res) { m_feeds->handleFeed(req, res); });
    for (const char *method : {"GET", "POST"})
        m_http->route(method, m_feeds->settingsPath(), [this](const auto &req, auto &res) { handleFeedSettings(req, res); });
    const QString bound = m_http->bind();
    if (!bound.isEmpty())
        return bound;
    m_port = m_http->port();
    return {};
}

void WebDbServer::serve()
{
    if (m_http)
        m_http->run();
}

DataStatus WebDbServer::stoppingOr(const DataStatus &status) const
{
    if (status || !m_stopping)
        return status;
    return DataStatus::failure(503, QStringLiteral("The web database is stopping: nothing of this request was done. "
                                                   "Try again in a moment."));
}

void WebDbServer::stop()
{
    if (!m_http)
        return;
    m_stopping = true;
    m_http->stopAccepting();
    // Work that starts while the rest drains is cancelled as it starts:
    // its client is answered with an error, nothing half-written stays.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(5);
    while (m_workers && !m_workers->idle() && Clock::now() < giveUp) {
        m_running.cancelAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The answers of the cancelled work have a moment to go out.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    m_http->stop();
}

void WebDbServer::onWorker(int userKey, const std::function<void()> &job)
{
    m_workers->run(job, userKey ? DatabaseWorkers::Lane::User : DatabaseWorkers::Lane::Logon, userKey);
}

bool WebDbServer::onUsersWorker(const HttpRequest &req, HttpResponse &res, int userKey, const QString &page,
                                const std::function<void()> &job)
{
    if (m_workers->run(job, DatabaseWorkers::Lane::User, userKey, true))
        return true;
    log(req, page, "too much waiting", userKey);
    res.setHeader("Retry-After", "2");
    answerError(res, 429, QStringLiteral("The web database is busy with this user's other requests; try again in a moment."));
    return false;
}

QString WebDbServer::cookieValue(const HttpRequest &req, const char *name)
{
    const QString cookies = qs(req.header("Cookie"));
    for (const QString &part : cookies.split(u';')) {
        const QString p = part.trimmed();
        if (p.startsWith(QLatin1String(name) + u'='))
            return p.mid(int(strlen(name)) + 1);
    }
    return {};
}

QString WebDbServer::cookieToken(const HttpRequest &req) { return cookieValue(req, kCookieName); }

std::optional<SessionStore::Session> WebDbServer::session(const HttpRequest &req) const
{
    return m_sessions.find(cookieToken(req));
}

void WebDbServer::log(const HttpRequest &req, const QString &page, const QString &outcome, int userKey)
{
    if (!m_log)
        return;
    // Never the query text of a logon (it holds the password) nor SQL texts
    // (they hold people's data): the page, the user and the outcome.
    const QString line = QStringLiteral("%1 %2 %3 user=%4 %5\n")
                             .arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODate), qs(req.remoteAddress), page)
                             .arg(userKey)
                             .arg(outcome);
    std::lock_guard lock(m_logMutex);
    m_log->write(line.toUtf8());
    m_log->flush();
}

std::string WebDbServer::sessionCookie(const QString &token) const
{
    std::string cookie = std::string(kCookieName) + "=" + token.toStdString() + "; Path="
        + m_config.basePath.toStdString() + "; HttpOnly; SameSite=Strict; Max-Age="
        + std::to_string(m_sessions.idleSeconds());
    if (!m_config.tlsCert.isEmpty())
        cookie += "; Secure";
    return cookie;
}

std::string WebDbServer::deviceCookie(const QString &token) const
{
    std::string cookie = std::string(kDeviceCookieName) + "=" + token.toStdString() + "; Path="
        + m_config.basePath.toStdString() + "; HttpOnly; SameSite=Strict; Max-Age=" + std::to_string(kDeviceCookieSeconds);
    if (!m_config.tlsCert.isEmpty())
        cookie += "; Secure";
    return cookie;
}

void WebDbServer::handleLogon(const HttpRequest &req, HttpResponse &res)
{
    const QString address = qs(req.remoteAddress);
    const QString user = qs(req.param("ID"));
    const QString password = qs(req.param("PW"));
    const QString device = cookieValue(req, kDeviceCookieName);
    // A closed name or address is answered at once: the client waits, not
    // a worker thread. An open one counts as failed from here on, so
    // guesses sent side by side are refused while this one is checked.
    if (const qint64 wait = m_throttle.begin(user, address, device)) {
        const qint64 seconds = (wait + 999) / 1000;
        log(req, "logon", "throttled");
        res.setHeader("Retry-After", std::to_string(seconds));
        answerError(res, 429,
                    QStringLiteral("Too many failed logons. Try again in %1 seconds.").arg(seconds));
        return;
    }

    // The user's row is read on a database worker; the password check
    // (tens of megabytes for a moment) runs here, a few at a time, so a
    // burst of logons never holds the database workers.
    struct UserLookup {
        DataStatus failure;
        bool found = false;
        QString stored;
        CurrentUserRow row;
    } lookup;
    // No user has a name this long: it is refused as an unknown one, without
    // a read.
    constexpr int kLongestName = 256;
    onWorker(0, [&] {
        if (user.size() > kLongestName)
            return;
        QSqlDatabase db = gateways().writer->database(&lookup.failure);
        if (!db.isOpen()) {
            if (lookup.failure)
                lookup.failure = DataStatus::failure(0, QStringLiteral("The database cannot be opened."));
            return;
        }
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("select * from users where upper(UserName) = upper(?)"));
        q.addBindValue(user);
        if (!q.exec()) {
            lookup.failure = DataStatus::failure(0, q.lastError().text());
            return;
        }
        lookup.failure = DataStatus::success();
        if (!q.next())
            return;
        lookup.found = true;
        lookup.stored = q.value(q.record().indexOf(QStringLiteral("UPassword"))).toString();
        lookup.row = CurrentUserRow::fromQuery(q);
    });
    if (!lookup.failure) {
        log(req, "logon", lookup.failure.number ? "database unavailable" : "query failed");
        // Nobody is logged in yet: the database's own words stay here.
        answerError(res, lookup.failure.number,
                    QStringLiteral("The web database cannot check the logon now."));
        return;
    }
    bool accepted = false;
    CurrentUserRow row;
    if (!lookup.found || !PasswordHash::isHash(lookup.stored)) {
        // No check to run (clear-text passwords were replaced by their
        // hashes when the server opened the database; anything else never
        // verifies): the refusal goes out after as long as a check takes,
        // so it tells nothing, and costs the server no check and no thread.
        res.delayMs = int(m_checkMs * QRandomGenerator::global()->bounded(90, 111) / 100);
    } else {
        PasswordCheckGate::Turn turn(m_passwordChecks, m_throttle.trusted(user, device));
        QElapsedTimer t;
        t.start();
        accepted = PasswordHash::verify(password, lookup.stored);
        m_checkMs = int((7 * qint64(m_checkMs) + std::max<qint64>(1, t.elapsed())) / 8);
        if (accepted)
            row = lookup.row;
        accepted = accepted && row.mayLogOn();
    }
    if (!accepted) {
        log(req, "logon", "refused");
        answer(res, logonRowset(false, 0, 0, 0));
        return;
    }
    const QString kept = m_throttle.succeeded(user, device, address);
    const QString token = m_sessions.create({row.userKey, {}, row.userName});
    res.setHeader("Set-Cookie", sessionCookie(token));
    if (kept != device)
        res.headers.emplace_back("Set-Cookie", deviceCookie(kept));
    res.startsSession = true;
    res.sessionUser = row.userKey;
    log(req, "logon", "accepted", row.userKey);
    answer(res, logonRowset(true, row.userKey, row.status, row.personKey));
}

void WebDbServer::handleGetData(const HttpRequest &req, HttpResponse &res)
{
    const auto s = session(req);
    if (!s) {
        log(req, "getdata", "no session");
        answerError(res, DataErrorCode::NotLoggedIn, QStringLiteral("Not logged in to the web database."));
        return;
    }
    const QString sql = getDataText(req);
    QString why;
    if (!SqlStatementCheck::isSingleSelect(sql, &why)) {
        log(req, "getdata", "refused statement", s->userKey);
        answerError(res, 403, why);
        return;
    }
    // Only the database work holds a worker; the answer is compressed and
    // sent from this connection's thread.
    QByteArray xml;
    bool refused = false;
    const bool ran = onUsersWorker(req, res, s->userKey, "getdata", [&] {
        // Who reads, and what they may reach, as the users row stands now:
        // a deleted user's session ends at this request, whatever it reads.
        const std::optional<CurrentUserRow> me = currentUser(req, res, s->userKey, "getdata");
        if (!me) {
            refused = true;
            return;
        }
        QElapsedTimer timer;
        timer.start();
        int rows = 0;
        const DataStatus status =
            gateways().reader->answer(sql, ReadRights::of(*me), isSecretColumn, &xml, &rows);
        if (!status) {
            log(req, "getdata", QStringLiteral("failed %1").arg(status.number), s->userKey);
            const DataStatus told = stoppingOr(status);
            answerError(res, told.number ? told.number : 500, told.description);
            refused = true;
            return;
        }
        log(req, "getdata", QStringLiteral("%1 rows in %2 ms").arg(rows).arg(timer.elapsed()), s->userKey);
    });
    if (!ran || refused)
        return;
    if (xml.size() > m_config.maxAnswerBytes) {
        log(req, "getdata", QStringLiteral("answer of %1 bytes refused").arg(xml.size()), s->userKey);
        const DataStatus tooLarge = GetDataReader::answerTooLarge(m_config.maxAnswerBytes);
        answerError(res, tooLarge.number, tooLarge.description);
        return;
    }
    std::shared_ptr<void> held = m_answerBudget.take(s->userKey, xml.size());
    if (!held) {
        log(req, "getdata", "unread answers", s->userKey);
        res.setHeader("Retry-After", "5");
        answerError(res, 503, QStringLiteral("This user's earlier answers have not been read yet; try again later."));
        return;
    }
    answerMaybeCompressed(req, res, xml);
    res.heldUntilSent = std::move(held);
}

void WebDbServer::handlePutData(const HttpRequest &req, HttpResponse &res)
{
    const auto s = session(req);
    if (!s) {
        log(req, "putdata", "no session");
        answerError(res, DataErrorCode::NotLoggedIn, QStringLiteral("Not logged in to the web database."));
        return;
    }
    const QByteArray &body = req.body;
    const bool batch = PutDataBatch::isBatch(body);
    PutDataApplier::Outcome outcome;
    DataStatus read;
    const bool ran = onUsersWorker(req, res, s->userKey, "putdata", [&] {
        // PostgreSQL may refuse a serializable unit that crossed another
        // one: the whole request runs again from the posted rows.
        // A few tries, apart by a short random pause, so that units which
        // crossed do not cross again at once.
        for (int attempt = 1; attempt <= 12; ++attempt) {
            std::vector<Recordset> sets;
            read = PutDataBatch::read(body, &sets);
            if (!read)
                return;
            // The change log names who wrote; nobody once the batch is done
            // (other work on this connection is the server's own).
            QSqlDatabase db = gateways().writer->database();
            const RunningStatements::Scope running(&m_running, db);
            ChangeAuthor::set(db, s->userName, WriteAuthor::checkedOrigin(req.header("X-Tessarine-Origin")));
            outcome = PutDataApplier(*gateways().writer, s->userKey, m_config.maxAnswerBytes).apply(sets);
            ChangeAuthor::set(db, {}, {});
            if (outcome.status.number != kSerializationFailure)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(QRandomGenerator::global()->bounded(2, 10 * attempt)));
        }
    });
    if (!ran)
        return;
    if (!read) {
        log(req, "putdata", "malformed", s->userKey);
        answerError(res, 400, read.description);
        return;
    }
    if (outcome.userGone)
        m_sessions.remove(cookieToken(req));
    PutDataAnswer reply;
    reply.status = stoppingOr(outcome.status);
    if (!outcome.status) {
        if (outcome.status.number == 0)
            reply.status.number = 500;
        reply.failedRowset = batch ? outcome.failedRowset : 0;
        log(req, "putdata", QStringLiteral("refused %1").arg(reply.status.number), s->userKey);
    } else {
        reply.batch = batch;
        if (batch)
            reply.rowsetKeys = outcome.insertedKeys;
        else if (!outcome.insertedKeys.isEmpty())
            reply.insertedKeys = outcome.insertedKeys.first();
        log(req, "putdata", QStringLiteral("saved %1 rowsets").arg(outcome.insertedKeys.size()), s->userKey);
        m_changes->wake();
    }
    answer(res, reply.toXml());
}

std::optional<CurrentUserRow> WebDbServer::currentUser(const HttpRequest &req, HttpResponse &res, int userKey,
                                                       const QString &page)
{
    DataStatus error = DataStatus::success();
    std::optional<CurrentUserRow> row = CurrentUserRow::read(gateways().writer->database(&error), userKey, &error);
    if (row)
        return row;
    if (!error) {
        log(req, page, "database unavailable", userKey);
        answerError(res, error.number ? error.number : 500, QStringLiteral("The web database cannot read the user now."));
        return std::nullopt;
    }
    m_sessions.remove(cookieToken(req));
    log(req, page, "user gone", userKey);
    answerError(res, DataErrorCode::NotLoggedIn, QStringLiteral("The user no longer exists."));
    return std::nullopt;
}

void WebDbServer::handleFeedSettings(const HttpRequest &req, HttpResponse &res)
{
    const auto s = session(req);
    if (!s) {
        log(req, "feed.asp", "no session");
        answerError(res, DataErrorCode::NotLoggedIn, QStringLiteral("Not logged in to the web database."));
        return;
    }
    m_feeds->handleSettings(req, res, s->userKey);
}

void WebDbServer::handleChanges(const HttpRequest &req, HttpResponse &res)
{
    const QString token = cookieToken(req);
    const auto s = m_sessions.find(token);
    if (!s) {
        log(req, "changes", "no session");
        answerError(res, DataErrorCode::NotLoggedIn, QStringLiteral("Not logged in to the web database."));
        return;
    }
    bool numeric = false;
    qint64 after = qs(req.param("after")).toLongLong(&numeric);
    if (!numeric)
        after = -1; // where the log stands
    // No database worker, not even for the user's rights: the waiters'
    // own connection reads them when there is something to hear.
    std::shared_ptr<DeferredAnswer> later = res.defer();
    auto answered = [this, later, token](const ChangeEntries &rows, qint64 readUpTo, bool userGone) {
        HttpResponse ready;
        if (userGone) {
            m_sessions.remove(token);
            answerError(ready, DataErrorCode::NotLoggedIn, QStringLiteral("The user no longer exists."));
        } else if (!rows.isEmpty() && !m_sessions.find(token)) {
            // Logged out (or expired) while it waited: nothing more is heard.
            answerError(ready, DataErrorCode::NotLoggedIn, QStringLiteral("Not logged in to the web database."));
        } else {
            answer(ready, ChangeRowset::write(rows));
            ready.setHeader("X-Change-Seq", std::to_string(readUpTo));
            ready.setHeader("Cache-Control", "no-store");
        }
        later->send(std::move(ready));
    };
    const quint64 id = m_changes->add(token, s->userKey, after, std::move(answered));
    if (!id) {
        res = HttpResponse();
        log(req, "changes", "too many waiting", s->userKey);
        res.setHeader("Retry-After", "10");
        answerError(res, 503, QStringLiteral("Too many programs wait for changes; try again later."));
        return;
    }
    later->whenGone([this, id] { m_changes->remove(id); });
}

void WebDbServer::handleLogout(const HttpRequest &req, HttpResponse &res)
{
    const QString token = cookieToken(req);
    const auto s = m_sessions.find(token);
    m_sessions.remove(token);
    res.setHeader("Set-Cookie", std::string(kCookieName) + "=; Path=" + m_config.basePath.toStdString()
                                    + "; HttpOnly; Max-Age=0");
    log(req, "logout", "ended", s ? s->userKey : 0);
    answer(res, logonRowset(false, 0, 0, 0));
}

} // namespace tess
