/*
 * Serves a token's calendar feed and the feed settings page, with database reads on a worker
 * through m_run and everything else on the calling thread. For a feed, the throttles are checked
 * first. The token is then resolved to a user, and that user's rights and items are read. The text
 * is written, given an ETag from its hash and a Last-Modified from FeedThrottle, and answered as
 * 304, gzip or plain. Misses are charged to the sender's address and answered with a 404 delayed
 * by about m_feedMs.
 */
#include "FeedPages.h"

#include "CurrentUserRow.h"

#include "core/data/DataGateway.h"
#include "core/data/Recordset.h"
#include "core/data/web/GzipAnswer.h"
#include "core/data/web/RowsetXml.h"
#include "core/feeds/CalendarFeed.h"
#include "core/feeds/FeedStateRows.h"
#include "core/feeds/FeedToken.h"
#include "core/feeds/FeedTokenStore.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QLocale>
#include <QRandomGenerator>
#include <QTimeZone>

namespace tess {

namespace {

// All feed requests share one lane of the database workers (a key no user
// has), so together they hold no more workers than one user may.
constexpr int kFeedLane = -1;

QString qs(const std::string &s) { return QString::fromStdString(s); }

std::string httpDate(const QDateTime &utc)
{
    return QLocale::c().toString(utc.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'")).toStdString();
}

QDateTime parseHttpDate(const std::string &text)
{
    QDateTime t = QLocale::c().toDateTime(qs(text).trimmed(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
    // The text is GMT but parses as local time, so its date and time are restamped as UTC instead
    // of converted.
    if (t.isValid())
        t = QDateTime(t.date(), t.time(), QTimeZone::utc());
    return t;
}

// Whether an If-None-Match value names `etag` (weak forms compare alike).
bool matchesEtag(const std::string &header, const QString &etag)
{
    for (QString item : qs(header).split(u',', Qt::SkipEmptyParts)) {
        item = item.trimmed();
        // A weak tag W/"x" compares as "x", and "*" matches any current text.
        if (item.startsWith(QLatin1String("W/")))
            item = item.mid(2);
        if (item == QLatin1String("*") || item == etag)
            return true;
    }
    return false;
}

// A client that has the current text needs none: If-None-Match decides
// when sent, If-Modified-Since otherwise.
bool clientHasIt(const HttpRequest &req, const QString &etag, const QDateTime &lastModified)
{
    const std::string inm = req.header("If-None-Match");
    if (!inm.empty())
        return matchesEtag(inm, etag);
    const QDateTime ims = parseHttpDate(req.header("If-Modified-Since"));
    // A last-modified time at or before the client's date means it has this text; an absent or
    // unreadable header parses invalid and counts as not having it.
    return ims.isValid() && lastModified <= ims;
}

// The token between "feeds/" and "/calendar.ics".
QString tokenOf(const std::string &path, const std::string &head)
{
    const std::string tail = FeedToken::kPathTail;
    // The length check keeps the token at least one character long; a path that is too short or
    // ends otherwise gives an empty token.
    if (path.size() <= head.size() + tail.size() || !path.ends_with(tail))
        return {};
    return qs(path.substr(head.size(), path.size() - head.size() - tail.size()));
}

// A right of the row (its columns come in the engine's case: PostgreSQL's
// are lower case).
bool granted(const CurrentUserRow &row, const char *right)
{
    for (auto it = row.rights.cbegin(); it != row.rights.cend(); ++it) {
        // The first name matching case-insensitively decides, and only a value of exactly 1
        // grants; an absent right is refused.
        if (it.key().compare(QLatin1String(right), Qt::CaseInsensitive) == 0)
            return it.value() == 1;
    }
    return false;
}

// What the worker hands back: userKey stays 0 unless the token's user, row and calendar were all
// read without error.
struct FeedLookup {
    DataStatus status;
    int userKey = 0;
    CalendarFeedItems items;
};

} // namespace

FeedPages::FeedPages(std::string basePath, RunOnWorker run, Log log, Refuse refuse)
    : m_base(std::move(basePath)), m_run(std::move(run)), m_log(std::move(log)), m_refuse(std::move(refuse))
{
}

void FeedPages::notFound(const HttpRequest &req, HttpResponse &res, const QString &why)
{
    m_log(req, QStringLiteral("feed"), why, 0);
    res.status = 404;
    res.contentType = "text/plain; charset=utf-8";
    res.body = "No such feed.\n";
    // As long as a feed would have taken, give or take: a refusal tells
    // nothing a right token's answer would not.
    res.delayMs = int(qint64(m_feedMs) * QRandomGenerator::global()->bounded(90, 111) / 100);
}

void FeedPages::handleFeed(const HttpRequest &req, HttpResponse &res)
{
    QElapsedTimer timer;
    timer.start();
    const QString token = tokenOf(req.path, feedPathHead());
    const QString key = FeedToken::hashOf(token);
    const QString address = QString::fromStdString(req.remoteAddress);
    // A token found before has its own budget; any other is a guess until
    // it is found, paid for by its address.
    const qint64 known = m_throttle.peekMs(key);
    // Only the wait is looked at here; a turn is taken after the lookup. Example: a known token
    // with 0.4 of a request left under the default budget waits 6000 ms, and Retry-After rounds
    // that up to 6 seconds.
    if (const qint64 wait = known >= 0 ? known : std::max<qint64>(0, m_misses.peekMs(address))) {
        m_log(req, QStringLiteral("feed"), QStringLiteral("throttled"), 0);
        res.status = 429;
        res.setHeader("Retry-After", std::to_string((wait + 999) / 1000));
        res.contentType = "text/plain; charset=utf-8";
        res.body = "Too many requests for this feed.\n";
        return;
    }
    const QDate today = QDate::currentDate();
    FeedLookup found;
    // Only the reading holds the worker: the text is written, hashed and
    // compressed on this thread.
    m_run(kFeedLane, [&](DataGateway &writer) {
        DataStatus st;
        QSqlDatabase db = writer.database(&st);
        if (!db.isOpen()) {
            // A status that reports success with a closed database is turned into a failure, so
            // the answer is 503 and not a 404.
            found.status = st ? DataStatus::failure(0, QStringLiteral("The database cannot be opened.")) : st;
            return;
        }
        bool birthdays = false;
        int userKey = 0;
        // Every token is looked up, well formed or not: the same work.
        found.status = FeedTokenStore(db).userOf(token, &userKey, &birthdays);
        // An unknown token, or one with no user, leaves userKey at 0 and a good status, which
        // becomes a 404 below.
        if (!found.status || userKey <= 0)
            return;
        const std::optional<CurrentUserRow> row = CurrentUserRow::read(db, userKey, &found.status);
        // Only a user who may log on has a feed (no row for a disabled one).
        if (!row)
            return;
        FeedUser user;
        user.key = userKey;
        user.personKey = row->personKey;
        user.administrator = row->isAdministrator();
        user.taskShow = granted(*row, "TaskShow");
        user.personShow = granted(*row, "PersonShow");
        user.birthdays = birthdays;
        found.status = CalendarFeed::read(writer, user, today, &found.items);
        if (found.status)
            found.userKey = userKey;
    });
    // Database failures are answered 503 and charge neither throttle.
    if (!found.status) {
        m_log(req, QStringLiteral("feed"), QStringLiteral("failed %1").arg(found.status.number), found.userKey);
        res.status = 503;
        res.setHeader("Retry-After", "60");
        res.contentType = "text/plain; charset=utf-8";
        res.body = "The calendar cannot be read now.\n";
        return;
    }
    if (found.userKey <= 0) {
        // The address pays for the miss only after the lookup, and the 404 comes through
        // notFound() with its delay.
        m_misses.waitMs(address);
        return notFound(req, res, QStringLiteral("no such feed"));
    }
    // A found token takes its turn from its own budget, which also puts it in the table, so its
    // later requests are judged by it and not by address.
    m_throttle.waitMs(key);

    const QByteArray text = CalendarFeed::write(found.items, QTimeZone::systemTimeZone(), today,
                                                QStringLiteral("Tessarine"));
    // The tag is the first 32 hex digits of the text's SHA-256 in quotes, so any change in the
    // text, such as a deleted event, changes it.
    const QString etag = u'"' + QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex().left(32)) + u'"';
    const QDateTime lastModified = m_throttle.versionTime(key, etag);
    // The new time, covering lookup, writing and hashing, weighs 1/8 in the mean: from 50 ms, a
    // 130 ms request gives (350 + 130) / 8 = 60 ms.
    m_feedMs = int((7 * qint64(m_feedMs) + std::max<qint64>(1, timer.elapsed())) / 8);
    res.setHeader("ETag", etag.toStdString());
    res.setHeader("Last-Modified", httpDate(lastModified));
    res.setHeader("Cache-Control", "private, no-cache");
    res.setHeader("Vary", "Accept-Encoding");
    // The 304 still carries ETag and Last-Modified, so the client can keep validating.
    if (clientHasIt(req, etag, lastModified)) {
        m_log(req, QStringLiteral("feed"), QStringLiteral("not modified"), found.userKey);
        res.status = 304;
        return;
    }
    res.contentType = "text/calendar; charset=utf-8";
    m_log(req, QStringLiteral("feed"),
          QStringLiteral("%1 events, %2 tasks").arg(found.items.events.size()).arg(found.items.tasks.size()),
          found.userKey);
    if (GzipAnswer::accepted(req.header("Accept-Encoding"))) {
        if (std::optional<std::string> gz = GzipAnswer::compress(text)) {
            res.setHeader("Content-Encoding", "gzip");
            res.body = std::move(*gz);
            return;
        }
    }
    res.body.assign(text.constData(), size_t(text.size()));
}

void FeedPages::handleSettings(const HttpRequest &req, HttpResponse &res, int sessionUserKey)
{
    bool numeric = false;
    const int userKey = qs(req.param("ID")).toInt(&numeric);
    const bool post = req.method == "POST";
    const bool renew = post && req.param("Renew") == "1";
    const bool setBirthdays = post && req.hasParam("Birthdays");
    // A POST must ask for a renewal or carry Birthdays; anything else, or an ID that is not a
    // positive integer, is refused before the database is touched.
    if (!numeric || userKey <= 0 || (post && !renew && !setBirthdays)) {
        m_refuse(res, 400, QStringLiteral("The feed request is not understood."));
        return;
    }
    enum class Outcome { Done, Refused, Gone } outcome = Outcome::Done;
    DataStatus status;
    FeedState state;
    // Runs among the logged-on user's own work, so these requests count against that user's
    // workers, not the feeds' lane.
    m_run(sessionUserKey, [&](DataGateway &writer) {
        QSqlDatabase db = writer.database(&status);
        if (!db.isOpen())
            return;
        // Rights as the users rows stand now.
        const std::optional<CurrentUserRow> me = CurrentUserRow::read(db, sessionUserKey, &status);
        if (!status)
            return;
        // A missing row for the session user is refused like a non-administrator acting on another
        // user.
        if (!me || (me->userKey != userKey && !me->isAdministrator())) {
            outcome = Outcome::Refused;
            return;
        }
        if (me->userKey != userKey && !CurrentUserRow::read(db, userKey, &status)) {
            outcome = Outcome::Gone;
            return;
        }
        FeedTokenStore store(db);
        // Birthdays is set before the renewal or read, so the state answered includes the new
        // option.
        if (setBirthdays)
            status = store.setBirthdays(userKey, req.param("Birthdays") == "1");
        if (status && renew)
            status = store.renew(userKey, &state);
        else if (status)
            status = store.state(userKey, &state);
    });
    if (!status) {
        m_log(req, QStringLiteral("feed.asp"), QStringLiteral("failed"), sessionUserKey);
        m_refuse(res, status.number ? status.number : 500, status.description);
        return;
    }
    if (outcome != Outcome::Done) {
        m_log(req, QStringLiteral("feed.asp"), QStringLiteral("refused"), sessionUserKey);
        m_refuse(res, 403,
                 outcome == Outcome::Gone ? QStringLiteral("The user no longer exists.")
                                          : QStringLiteral("Only an administrator may change another user's feed."));
        return;
    }
    m_log(req, QStringLiteral("feed.asp"), renew ? QStringLiteral("renewed %1").arg(userKey) : QStringLiteral("read"),
          sessionUserKey);
    Recordset rs;
    FeedStateRows::write(userKey, state, &rs);
    const QByteArray xml = RowsetXml::write(rs);
    res.body.assign(xml.constData(), size_t(xml.size()));
    res.contentType = "text/xml; charset=utf-8";
    // no-store, because after a renewal this answer is the one place the new token appears.
    res.setHeader("Cache-Control", "no-store");
}

} // namespace tess
