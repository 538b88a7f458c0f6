/*
 * Long-polls the web database's changes.asp page with one request at a time, held in m_reply. Each
 * request carries `after=` with m_lastSeen once that is known. answered() handles the outcome. A
 * network failure or unreadable body schedules a retry, and a not-logged-in refusal stops with
 * failed(). Otherwise it keeps the rows newer than m_lastSeen, advances m_lastSeen, polls again,
 * and only then emits arrived(). stop() clears m_reply, aborts it and cancels the retry timer, so
 * no late answer is handled.
 */
#include "WebChangeSource.h"

#include "ChangeRowset.h"
#include "HttpWebBackend.h"

#include "core/live/LiveChanges.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace tess {

namespace {
// Longer than the server holds a poll (about 25 s): silence until then is
// no failure.
constexpr int kSilenceMs = 60000;
// The limit is 8 × 1024 × 1024 = 8388608 bytes. A larger answer is aborted while it downloads,
// reaches answered() as an error, and is retried after m_retryMs.
constexpr qint64 kMaxAnswerBytes = 8ll * 1024 * 1024;
} // namespace

WebChangeSource::WebChangeSource(std::shared_ptr<HttpWebBackend> backend, QString webBase, QObject *parent)
    : ChangeSource(parent), m_backend(std::move(backend)), m_base(std::move(webBase))
{
    m_backend->setOrigin(LiveChanges::origin());
    m_retry.setSingleShot(true);
    // A late firing is harmless, because poll() returns when stopped or when a reply is still
    // pending.
    connect(&m_retry, &QTimer::timeout, this, &WebChangeSource::poll);
}

WebChangeSource::~WebChangeSource() { stop(); }

void WebChangeSource::start(qint64 lastSeen)
{
    // Stopping first means a restart never leaves two polls running.
    stop();
    m_lastSeen = lastSeen;
    m_running = true;
    poll();
}

void WebChangeSource::stop()
{
    m_running = false;
    m_retry.stop();
    // The reply is cleared and disconnected before abort(), so the finished signal that abort
    // raises never reaches answered().
    if (QNetworkReply *r = m_reply.data()) {
        m_reply.clear();
        r->disconnect(this);
        r->abort();
        r->deleteLater();
    }
}

void WebChangeSource::poll()
{
    // This guard keeps at most one request outstanding.
    if (!m_running || m_reply)
        return;
    QList<QPair<QString, QString>> query;
    if (m_lastSeen >= 0)
        query.append({QStringLiteral("after"), QString::number(m_lastSeen)});
    const QUrl url = HttpWebBackend::pageUrl(m_base, QStringLiteral("changes.asp"), query);
    QNetworkReply *reply = m_backend->network()->get(m_backend->request(url, kSilenceMs, "identity"));
    m_reply = reply;
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64) {
        if (received > kMaxAnswerBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { answered(reply); });
}

void WebChangeSource::retryAfter(int ms)
{
    if (m_running)
        m_retry.start(ms);
}

void WebChangeSource::answered(QNetworkReply *reply)
{
    // deleteLater() comes first so every path frees the reply. A reply that is no longer m_reply
    // belongs to an earlier start and is dropped.
    reply->deleteLater();
    if (reply != m_reply.data())
        return;
    m_reply.clear();
    if (reply->error() != QNetworkReply::NoError) {
        // The server restarts, the line drops: ask again a little later.
        retryAfter(m_retryMs);
        return;
    }
    const QByteArray body = reply->readAll();
    // A result document is a refusal. Any refusal other than NotLoggedIn waits for Retry-After
    // given in seconds, so "5" becomes 5000 ms; a missing or non-positive header falls back to
    // m_retryMs.
    if (PutDataAnswer::isResultDocument(body)) {
        const PutDataAnswer refused = PutDataAnswer::parse(body);
        if (refused.status.number == int(DataErrorCode::NotLoggedIn)) {
            m_running = false;
            emit failed(refused.status.description);
            return;
        }
        const int wait = reply->rawHeader("Retry-After").toInt();
        retryAfter(wait > 0 ? wait * 1000 : m_retryMs);
        return;
    }
    ChangeEntries rows;
    if (!ChangeRowset::read(body, &rows)) {
        retryAfter(m_retryMs);
        return;
    }
    ChangeEntries fresh;
    // m_lastSeen rises with each kept entry, so any entry whose seq is not above the highest seen
    // so far is dropped rather than emitted again.
    for (const ChangeEntry &e : rows) {
        if (e.seq > m_lastSeen) {
            fresh.append(e);
            m_lastSeen = e.seq;
        }
    }
    bool numeric = false;
    // X-Change-Seq moves the log position past entries the answer did not include, but only
    // forward and only when the header is a number.
    const qint64 readUpTo = reply->rawHeader("X-Change-Seq").toLongLong(&numeric);
    if (numeric && readUpTo > m_lastSeen)
        m_lastSeen = readUpTo;
    // Ask again first: whoever hears of these may take a while.
    poll();
    if (!fresh.isEmpty())
        emit arrived(fresh);
}

// The source takes shared ownership of `backend`, which the constructor also marks with this
// program's origin.
std::unique_ptr<ChangeSource> makeWebChangeSource(std::shared_ptr<HttpWebBackend> backend, const QString &webBase)
{
    return std::make_unique<WebChangeSource>(std::move(backend), webBase);
}

} // namespace tess
