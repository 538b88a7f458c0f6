#pragma once

#include "core/live/ChangeSource.h"

#include <QPointer>
#include <QTimer>

#include <memory>

class QNetworkReply;

namespace tess {

class HttpWebBackend;

// Hears of the change log through the web database's `changes` page: a
// long poll on the backend's own network manager (its session cookie and
// TLS settings), asked again as soon as it is answered, a few seconds
// after a failure, until stop(). Nothing here blocks: the answers come
// through the event loop of the thread this lives in. It gives up (failed)
// only when the server no longer knows the session.
class WebChangeSource : public ChangeSource
{
    Q_OBJECT
public:
    // Marks `backend`'s requests with this program's origin (LiveChanges),
    // so its own writes are told apart.
    WebChangeSource(std::shared_ptr<HttpWebBackend> backend, QString webBase, QObject *parent = nullptr);
    ~WebChangeSource() override;

    // `lastSeen` < 0: from wherever the log stands now.
    void start(qint64 lastSeen) override;
    void stop() override;

    // The pause after a failed poll (default a few seconds).
    void setRetryMs(int ms) { m_retryMs = ms; }
    qint64 lastSeen() const { return m_lastSeen; }

private:
    void poll();
    void answered(QNetworkReply *reply);
    void retryAfter(int ms);

    std::shared_ptr<HttpWebBackend> m_backend;
    QString m_base;
    QPointer<QNetworkReply> m_reply;
    QTimer m_retry;
    qint64 m_lastSeen = -1;
    int m_retryMs = 3000;
    bool m_running = false;
};

// The source for a program logged on to a web database through `backend`.
std::unique_ptr<ChangeSource> makeWebChangeSource(std::shared_ptr<HttpWebBackend> backend, const QString &webBase);

} // namespace tess
