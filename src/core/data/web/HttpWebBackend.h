#pragma once

#include <optional>

#include "core/data/WebBackend.h"

#include <QByteArray>
#include <QNetworkRequest>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace tess {

// The web database over HTTP(S): one network manager and one cookie jar for
// logon, getdata, putdata and logout, so the server's session cookie ties
// the requests to the login. Requests are synchronous for the caller (a
// local event loop with a time limit), as the gateway's callers expect.
class HttpWebBackend : public WebBackend
{
public:
    struct LogonResult {
        DataStatus status;      // transport or format failure
        bool accepted = false;  // the server knows the user and password
        int userKey = 0;
        int personKey = 0;
        int userStatus = 1;
    };

    HttpWebBackend();
    ~HttpWebBackend() override;

    DataStatus open(Recordset &rs, const QString &webBase, const QString &sql) override;
    DataStatus save(Recordset &rs, const QString &webBase) override;
    DataStatus saveBatch(const std::vector<Recordset *> &sets, const QString &webBase) override;
    DataStatus page(Recordset &rs, const QString &webBase, const QString &page,
                    const QList<QPair<QString, QString>> &query, bool change) override;

    LogonResult logon(const QString &webBase, const QString &user, const QString &password);
    DataStatus logout(const QString &webBase, int userKey);

    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    // Ask for compressed answers. By default they are asked for unless the
    // server runs on this machine (where compressing costs more than the
    // bytes it saves).
    void setCompressedAnswers(bool on) { m_compressed = on; }
    // Trusts this CA certificate file in addition to the system's (a server
    // with an office-made certificate).
    void setCaFile(const QString &path);

    // GET url, the body of the answer; a failure for transport errors, HTTP
    // errors and time-outs.
    DataStatus get(const QUrl &url, QByteArray *body);
    DataStatus post(const QUrl &url, const QByteArray &payload, QByteArray *body,
                    const QString &contentType = QStringLiteral("text/xml; charset=utf-8"));

    // The server's token for this workstation (its device cookie, issued at
    // a successful logon), in Set-Cookie form so that it can be kept across
    // program starts; empty when the server gave none.
    QByteArray deviceCookie(const QString &webBase) const;
    // Puts a kept token back before a logon.
    void restoreDeviceCookie(const QString &webBase, const QByteArray &setCookie);

    // This program's mark, sent with every request (X-Tessarine-Origin), so
    // the change log tells its own writes from others'.
    void setOrigin(const QString &origin) { m_origin = origin.toLatin1(); }
    // For requests sent on this backend's network manager by others (the
    // long poll for changes): its session cookie, CA file and origin, with
    // `timeoutMs` of silence allowed and `encoding` asked for.
    QNetworkAccessManager *network() const { return m_manager.get(); }
    QNetworkRequest request(const QUrl &url, int timeoutMs, const QByteArray &encoding) const;

    // "base" + page + "?ID=" + value, with the value fully percent-encoded.
    static QUrl pageUrl(const QString &webBase, const QString &page, const QList<QPair<QString, QString>> &query);

private:
    // A page's rowset answer into `rs`, or the server's refusal.
    static DataStatus readRows(const QByteArray &body, Recordset &rs);
    DataStatus wait(QNetworkReply *reply, QByteArray *body);
    void applyCaFile(QNetworkRequest &request) const;
    QByteArray acceptedEncoding(const QUrl &url) const;

    std::unique_ptr<QNetworkAccessManager> m_manager;
    int m_timeoutMs = 30000;
    std::optional<bool> m_compressed;
    QString m_caFile;
    int m_retryAfterSeconds = 0; // of the last answer (Retry-After)
    QByteArray m_origin;
};

// The answer of putdata: success with the keys of the inserted rows (in the
// order they were posted), or the server's error.
//   one rowset:  <result status="ok"><inserted key="7"/>...</result>
//   a batch:     <result status="ok"><rowset><inserted key="7"/></rowset>...</result>
//   refused:     <result status="error" number="403" [rowset="2"]>why</result>
struct PutDataAnswer {
    DataStatus status;
    QList<int> insertedKeys;           // one rowset
    QList<QList<int>> rowsetKeys;      // a batch: the inserted keys of each rowset
    bool batch = false;                // rowsetKeys is the answer
    int failedRowset = 0;              // a refused batch: which rowset (1-based), 0 unknown
    static PutDataAnswer parse(const QByteArray &xml);
    static bool isResultDocument(const QByteArray &xml);
    QByteArray toXml() const;
};

} // namespace tess
