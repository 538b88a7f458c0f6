/*
 * Talks to the web database over HTTP through one QNetworkAccessManager. pageUrl() builds each
 * page address, and get() or post() sends it after request() adds the CA file, the Accept-Encoding
 * choice and the origin header. wait() then blocks until the reply ends, times out or grows too
 * large, and expands a gzip answer. readRows() and PutDataAnswer::parse() turn the body into rows
 * or a result status. A successful save gives new rows their server keys before accepting the
 * changes.
 */
#include "HttpWebBackend.h"

#include "GzipAnswer.h"
#include "PutDataBatch.h"
#include "RowsetXml.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrlQuery>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace tess {

namespace {
// Answers larger than this are aborted while downloading and refused when expanded.
constexpr qint64 kMaxAnswerBytes = 512ll * 1024 * 1024;
// Servers and proxies refuse addresses much longer than this (414): a
// longer statement goes as a form body instead.
constexpr qsizetype kMaxGetUrlBytes = 4096;

int insertedRowCount(const Recordset &rs)
{
    int n = 0;
    // Only rows in the New state get an inserted key back, so this is how many keys the answer
    // must carry for a rowset.
    for (const Recordset::Row &row : rs.rows())
        n += row.state == RowState::New ? 1 : 0;
    return n;
}

// New rows take the keys the server gave them (in posted order), so a
// second save never posts them again; then the rows count as saved.
void acceptSaved(Recordset &rs, const QList<int> &keys)
{
    int keyColumn = -1;
    for (int c = 0; c < rs.fieldCount(); ++c) {
        // The key column is the first auto-increment field, else a field named PKey. With neither,
        // new rows get no key but are still accepted.
        if (rs.field(c).isAutoIncrement) {
            keyColumn = c;
            break;
        }
    }
    if (keyColumn < 0)
        keyColumn = rs.fieldIndex(QStringLiteral("PKey"));
    int next = 0;
    for (Recordset::Row &row : rs.rows()) {
        if (row.state != RowState::New)
            continue;
        // Keys are matched to new rows by position. Example: keys {41, 42} and new rows 0, 3 and 5
        // give row 0 key 41, row 3 key 42, and row 5 nothing.
        if (keyColumn >= 0 && next < keys.size())
            row.values[keyColumn] = keys[next];
        ++next;
    }
    rs.acceptChanges();
}
} // namespace

HttpWebBackend::HttpWebBackend() : m_manager(std::make_unique<QNetworkAccessManager>())
{
    // The jar is parented to the manager, so it keeps the session and device cookies as long as
    // the backend lives.
    m_manager->setCookieJar(new QNetworkCookieJar(m_manager.get()));
    // Redirects are followed only when they do not go from HTTPS down to HTTP.
    m_manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

HttpWebBackend::~HttpWebBackend() = default;

void HttpWebBackend::setCaFile(const QString &path) { m_caFile = path; }

void HttpWebBackend::applyCaFile(QNetworkRequest &request) const
{
    // On the request, before it is sent: the TLS handshake may start as
    // soon as the reply exists, too early for a configuration set on it.
    if (m_caFile.isEmpty())
        return;
    // The file's certificates are added to the default ones, not put in their place.
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    auto certs = conf.caCertificates();
    certs += QSslCertificate::fromPath(m_caFile);
    conf.setCaCertificates(certs);
    request.setSslConfiguration(conf);
}

QUrl HttpWebBackend::pageUrl(const QString &webBase, const QString &page, const QList<QPair<QString, QString>> &query)
{
    // The page name is appended to webBase as it stands, with no separator added.
    QString text = webBase + page;
    QStringList parts;
    for (const auto &[key, value] : query) {
        // Every byte outside the unreserved set is encoded, so "#", "&", "+"
        // and "%" in a query reach the server exactly as written.
        parts << QString::fromLatin1(QUrl::toPercentEncoding(key)) + u'='
                     + QString::fromLatin1(QUrl::toPercentEncoding(value));
    }
    if (!parts.isEmpty())
        text += u'?' + parts.join(u'&');
    // StrictMode makes a malformed address invalid, which get() and post() report before sending
    // anything.
    return QUrl(text, QUrl::StrictMode);
}

DataStatus HttpWebBackend::wait(QNetworkReply *reply, QByteArray *body)
{
    // The reply is deleted later through the event loop, whichever way this function returns.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> guard(reply, [](QNetworkReply *r) { r->deleteLater(); });
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    // On timeout the reply is aborted, which ends the loop through finished. The flag tells this
    // case apart from other network errors.
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Aborting here stops a reply that runs past kMaxAnswerBytes before all of it arrives.
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64) {
        if (received > kMaxAnswerBytes)
            reply->abort();
    });
    timer.start(m_timeoutMs);
    // The loop runs only while the reply is unfinished. User input is held back meanwhile, so no
    // other action starts during the wait.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (timedOut)
        return DataStatus::failure(DataErrorCode::ConnectionFailed,
                                   QStringLiteral("The web database did not answer in time."));
    if (reply->error() != QNetworkReply::NoError)
        return DataStatus::failure(DataErrorCode::ConnectionFailed, reply->errorString());
    // Retry-After is taken from every answer that arrived without a network error; it is 0 when
    // absent or not a number. logon() reads it.
    m_retryAfterSeconds = reply->rawHeader("Retry-After").toInt();
    *body = reply->readAll();
    // Example: "Content-Encoding:  GZIP " is expanded; any other value leaves the body as it was
    // read.
    if (reply->rawHeader("Content-Encoding").trimmed().compare("gzip", Qt::CaseInsensitive) == 0) {
        std::optional<QByteArray> plain = GzipAnswer::decompress(*body, kMaxAnswerBytes);
        if (!plain)
            return DataStatus::failure(DataErrorCode::ConnectionFailed,
                                       QStringLiteral("The web database sent a damaged compressed answer."));
        *body = std::move(*plain);
    }
    return DataStatus::success();
}

QByteArray HttpWebBackend::acceptedEncoding(const QUrl &url) const
{
    // Compressed answers save time where bytes cost it; on the same
    // machine compressing costs more than it saves.
    const bool local = url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
        || QHostAddress(url.host()).isLoopback();
    // A compression setting, when one is set, wins. With none, gzip is asked only of hosts other
    // than localhost and loopback addresses.
    return m_compressed.value_or(!local) ? QByteArrayLiteral("gzip") : QByteArrayLiteral("identity");
}

QNetworkRequest HttpWebBackend::request(const QUrl &url, int timeoutMs, const QByteArray &encoding) const
{
    QNetworkRequest r(url);
    // The transfer timeout aborts a stalled transfer, alongside the overall timer in wait().
    r.setTransferTimeout(timeoutMs);
    applyCaFile(r);
    r.setRawHeader("Accept-Encoding", encoding);
    if (!m_origin.isEmpty())
        r.setRawHeader("X-Tessarine-Origin", m_origin);
    return r;
}

DataStatus HttpWebBackend::get(const QUrl &url, QByteArray *body)
{
    if (!url.isValid())
        return DataStatus::failure(DataErrorCode::ConnectionFailed, QStringLiteral("The web address is not valid."));
    return wait(m_manager->get(request(url, m_timeoutMs, acceptedEncoding(url))), body);
}

DataStatus HttpWebBackend::post(const QUrl &url, const QByteArray &payload, QByteArray *body, const QString &contentType)
{
    if (!url.isValid())
        return DataStatus::failure(DataErrorCode::ConnectionFailed, QStringLiteral("The web address is not valid."));
    QNetworkRequest r = request(url, m_timeoutMs, acceptedEncoding(url));
    r.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    // A large body goes compressed, even to this machine: it is sent in
    // 16 KB pieces, each waiting for the socket, which costs more than the
    // pass (the server takes gzip bodies).
    if (std::optional<std::string> packed = GzipAnswer::compress(payload)) {
        r.setRawHeader("Content-Encoding", "gzip");
        return wait(m_manager->post(r, QByteArray::fromStdString(*packed)), body);
    }
    return wait(m_manager->post(r, payload), body);
}

DataStatus HttpWebBackend::open(Recordset &rs, const QString &webBase, const QString &sql)
{
    // The recordset is closed first, so a failure leaves it closed rather than holding the
    // previous rows.
    rs.close();
    QByteArray body;
    const QUrl url = pageUrl(webBase, QStringLiteral("getdata.asp"), {{QStringLiteral("ID"), sql}});
    DataStatus s;
    // Example: an address of 4096 encoded bytes still goes by GET. One byte more, and the
    // statement is posted to getdata.asp, whose address then has no query.
    if (url.toEncoded().size() <= kMaxGetUrlBytes) {
        s = get(url, &body);
    } else {
        // The same form as the address's query, as a body; not as
        // application/x-www-form-urlencoded, whose bodies the server's HTTP
        // library caps at a few kilobytes.
        const QByteArray form = "ID=" + QUrl::toPercentEncoding(sql);
        s = post(pageUrl(webBase, QStringLiteral("getdata.asp"), {}), form, &body,
                 QStringLiteral("text/plain; charset=utf-8"));
    }
    if (!s)
        return s;
    s = readRows(body, rs);
    // The source is recorded only when the rows were read.
    if (s)
        rs.setSource(sql);
    return s;
}

DataStatus HttpWebBackend::readRows(const QByteArray &body, Recordset &rs)
{
    // The server answers a refused request with its result document.
    if (PutDataAnswer::isResultDocument(body)) {
        const PutDataAnswer refused = PutDataAnswer::parse(body);
        // A result document with status ok still brings no rows, so it counts as a failure. A
        // refusal passes on the server's own status.
        return refused.status ? DataStatus::failure(0, QStringLiteral("The web database sent no rows.")) : refused.status;
    }
    return RowsetXml::read(body, rs);
}

DataStatus HttpWebBackend::page(Recordset &rs, const QString &webBase, const QString &page,
                                const QList<QPair<QString, QString>> &query, bool change)
{
    rs.close();
    QByteArray body;
    const QUrl url = pageUrl(webBase, page, query);
    // A changing page is posted with an empty body; its values stay in the address, as for a read.
    const DataStatus s = change ? post(url, QByteArray(), &body, QStringLiteral("text/plain; charset=utf-8"))
                                : get(url, &body);
    return s ? readRows(body, rs) : s;
}

DataStatus HttpWebBackend::save(Recordset &rs, const QString &webBase)
{
    // Nothing pending means no request is sent at all.
    if (!rs.hasPendingChanges())
        return DataStatus::success();
    QByteArray body;
    DataStatus s = post(pageUrl(webBase, QStringLiteral("putdata.asp"), {}),
                        RowsetXml::write(rs, RowsetXml::Rows::PendingOnly), &body);
    if (!s)
        return s;
    const PutDataAnswer answer = PutDataAnswer::parse(body);
    // A refusal returns before acceptSaved(), so every row stays pending.
    if (!answer.status)
        return answer.status;
    acceptSaved(rs, answer.insertedKeys);
    return DataStatus::success();
}

DataStatus HttpWebBackend::saveBatch(const std::vector<Recordset *> &sets, const QString &webBase)
{
    std::vector<Recordset *> pending;
    for (Recordset *rs : sets) {
        // Null, closed and unchanged recordsets are left out, so the answer's rowset lists line up
        // with `pending` alone.
        if (rs && rs->isOpen() && rs->hasPendingChanges())
            pending.push_back(rs);
    }
    if (pending.empty())
        return DataStatus::success();
    const std::vector<const Recordset *> posted(pending.begin(), pending.end());
    QByteArray body;
    DataStatus s = post(pageUrl(webBase, QStringLiteral("putdata.asp"), {}), PutDataBatch::write(posted), &body);
    if (!s)
        return s;
    const PutDataAnswer answer = PutDataAnswer::parse(body);
    if (!answer.status)
        return answer.status;
    // Nothing is marked saved unless the answer accounts for every rowset
    // and every new row.
    bool complete = answer.batch && answer.rowsetKeys.size() == int(pending.size());
    for (size_t i = 0; complete && i < pending.size(); ++i)
        complete = answer.rowsetKeys[int(i)].size() == insertedRowCount(*pending[i]);
    if (!complete)
        return DataStatus::failure(0, QStringLiteral("The web database gave an answer that does not match the rows sent."));
    for (size_t i = 0; i < pending.size(); ++i)
        acceptSaved(*pending[i], answer.rowsetKeys[int(i)]);
    return DataStatus::success();
}

namespace {
const QByteArray kDeviceCookieName = QByteArrayLiteral("TESSDEVICE");
} // namespace

QByteArray HttpWebBackend::deviceCookie(const QString &webBase) const
{
    // The cookie comes back in full Set-Cookie form, attributes included, as restoreDeviceCookie()
    // takes it. The result is empty when the jar holds none for that address.
    for (const QNetworkCookie &cookie : m_manager->cookieJar()->cookiesForUrl(QUrl(webBase)))
        if (cookie.name() == kDeviceCookieName)
            return cookie.toRawForm(QNetworkCookie::Full);
    return {};
}

void HttpWebBackend::restoreDeviceCookie(const QString &webBase, const QByteArray &setCookie)
{
    QList<QNetworkCookie> cookies;
    // Only the device cookie is taken from the text; any other cookie in it is dropped.
    for (const QNetworkCookie &cookie : QNetworkCookie::parseCookies(setCookie))
        if (cookie.name() == kDeviceCookieName)
            cookies << cookie;
    // The jar checks the cookie against the address as it would a server's.
    m_manager->cookieJar()->setCookiesFromUrl(cookies, QUrl(webBase));
}

HttpWebBackend::LogonResult HttpWebBackend::logon(const QString &webBase, const QString &user, const QString &password)
{
    LogonResult result;
    QByteArray body;
    // There are at most two attempts. The loop breaks on a transport failure, on a body that is
    // not a result document, or on an ok result. A refusal returns unless it is the first one and
    // the server asked for a wait of 1 to 10 seconds.
    for (int attempt = 0;; ++attempt) {
        result.status = get(pageUrl(webBase, QStringLiteral("logon.asp"),
                                    {{QStringLiteral("ID"), user}, {QStringLiteral("PW"), password}}),
                            &body);
        if (!result.status || !PutDataAnswer::isResultDocument(body))
            break;
        // A refusal the server explains. After failed logons the server
        // closes the name for a few seconds and says how long: the
        // workstation waits that out once (a person who mistyped), the
        // server keeps no thread waiting.
        const PutDataAnswer refused = PutDataAnswer::parse(body);
        if (refused.status)
            break;
        result.status = refused.status;
        if (attempt > 0 || m_retryAfterSeconds <= 0 || m_retryAfterSeconds > 10)
            return result;
        QEventLoop loop;
        QTimer::singleShot(m_retryAfterSeconds * 1000, &loop, &QEventLoop::quit);
        // The wait blocks in a local loop that ignores user input; then the same request is sent
        // once more.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!result.status)
        return result;
    Recordset rs;
    result.status = RowsetXml::read(body, rs);
    if (!result.status)
        return result;
    // A successful read with no row returns the success status without setting accepted.
    if (rs.recordCount() == 0)
        return result;
    rs.moveFirst();
    result.accepted = true;
    result.userKey = rs.value(QStringLiteral("pKey")).toInt();
    result.userStatus = rs.value(QStringLiteral("Status")).toInt();
    result.personKey = rs.value(QStringLiteral("PersonKey")).toInt();
    return result;
}

DataStatus HttpWebBackend::logout(const QString &webBase, int userKey)
{
    QByteArray body;
    return get(pageUrl(webBase, QStringLiteral("logout.asp"), {{QStringLiteral("ID"), QString::number(userKey)}}),
               &body);
}

bool PutDataAnswer::isResultDocument(const QByteArray &xml)
{
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        // Only the first element decides: the document must be rooted at result.
        if (r.readNext() == QXmlStreamReader::StartElement)
            return r.name() == u"result";
    }
    return false;
}

PutDataAnswer PutDataAnswer::parse(const QByteArray &xml)
{
    PutDataAnswer answer;
    // The first reader looks only at the root; a second reader walks the whole document.
    if (!isResultDocument(xml)) {
        answer.status = DataStatus::failure(0, QStringLiteral("The web database gave an answer it cannot read."));
        return answer;
    }
    QXmlStreamReader r(xml);
    bool inRowset = false;
    while (!r.atEnd()) {
        const auto token = r.readNext();
        // Leaving a rowset element sends later inserted keys to the single-save list again.
        if (token == QXmlStreamReader::EndElement && r.name() == u"rowset") {
            inRowset = false;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (r.name() == u"result") {
            const auto a = r.attributes();
            // Any status other than ok is a failure. Its number and rowset index come from
            // attributes, and its text from the element's content, child elements included.
            if (a.value(QStringLiteral("status")) == u"ok") {
                answer.status = DataStatus::success();
            } else {
                answer.failedRowset = a.value(QStringLiteral("rowset")).toInt();
                answer.status = DataStatus::failure(a.value(QStringLiteral("number")).toInt(),
                                                    r.readElementText(QXmlStreamReader::IncludeChildElements));
            }
            // A failure ends parsing at once, so no keys after it are read.
            if (!answer.status)
                return answer;
        } else if (r.name() == u"rowset") {
            // Any rowset element marks a batch answer and opens a new key list. Inserted keys
            // inside it go to that list; those outside go to insertedKeys.
            answer.batch = true;
            answer.rowsetKeys.append(QList<int>());
            inRowset = true;
        } else if (r.name() == u"inserted") {
            const int key = r.attributes().value(QStringLiteral("key")).toInt();
            if (inRowset)
                answer.rowsetKeys.last() << key;
            else
                answer.insertedKeys << key;
        }
    }
    // XML that breaks off after an ok status turns the answer into a failure.
    if (r.hasError() && answer.status)
        answer.status = DataStatus::failure(0, QStringLiteral("The web database gave an answer it cannot read."));
    return answer;
}

QByteArray PutDataAnswer::toXml() const
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartElement(QStringLiteral("result"));
    const auto writeKeys = [&w](const QList<int> &keys) {
        for (int key : keys) {
            w.writeEmptyElement(QStringLiteral("inserted"));
            w.writeAttribute(QStringLiteral("key"), QString::number(key));
        }
    };
    // Mirrors parse(): a batch answer nests its keys in rowset elements, while a single save lists
    // them directly under result.
    if (status) {
        w.writeAttribute(QStringLiteral("status"), QStringLiteral("ok"));
        if (batch) {
            for (const QList<int> &keys : rowsetKeys) {
                w.writeStartElement(QStringLiteral("rowset"));
                writeKeys(keys);
                w.writeEndElement();
            }
        } else {
            writeKeys(insertedKeys);
        }
    } else {
        w.writeAttribute(QStringLiteral("status"), QStringLiteral("error"));
        w.writeAttribute(QStringLiteral("number"), QString::number(status.number));
        // The rowset attribute is written only when positive; parse() reads its absence as 0.
        if (failedRowset > 0)
            w.writeAttribute(QStringLiteral("rowset"), QString::number(failedRowset));
        w.writeCharacters(status.description);
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

} // namespace tess
