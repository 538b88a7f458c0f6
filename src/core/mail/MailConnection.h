#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QEventLoop;
class QSslSocket;

namespace tess {

// One complete reply: an SMTP reply with all its lines, or one POP3 line.
struct MailReply {
    int code = 0; // SMTP code; POP3: 1 for "+OK", -1 for "-ERR"
    QStringList lines;

    bool positive() const { return code == 1 || (code >= 200 && code < 300); }
    // The reply as the server sent it, lines joined by CR LF.
    QString text() const { return lines.join(QStringLiteral("\r\n")); }
};

// The client side of one SMTP or POP3 connection, plain or TLS. Replies are
// taken only when complete (every line of a multi-line SMTP reply); every
// wait runs an event loop with a deadline, so the program keeps handling
// its events while the server thinks, and abort() ends any wait at once.
class MailConnection : public QObject
{
    Q_OBJECT
public:
    enum class Protocol { Smtp, Pop3 };

    explicit MailConnection(QObject *parent = nullptr);
    ~MailConnection() override;

    void setProtocol(Protocol protocol) { m_protocol = protocol; }
    // Certificates (PEM) trusted besides the system's, for servers with a
    // private certificate authority. Returns false when none could be read.
    bool setCaFile(const QString &path);

    // Connects (with TLS from the start when implicitTls); false with
    // errorString() on refusal, time-out or a certificate that fails.
    bool open(const QString &host, quint16 port, bool implicitTls, int timeoutMs);
    // Turns the open connection into TLS (after the server agreed).
    bool startTls(int timeoutMs);
    bool isOpen() const;
    bool isEncrypted() const;
    QHostAddress localAddress() const;
    QString errorString() const { return m_error; }
    bool timedOut() const { return m_timedOut; }

    void sendLine(const QByteArray &line); // CR LF appended
    // Message data: every line that starts with "." gets a second one.
    void beginData() { m_atLineStart = true; }
    void sendData(const QByteArray &chunk);
    qint64 bytesToWrite() const;

    // The next complete reply, or nothing on time-out, close or abort.
    std::optional<MailReply> readReply(int timeoutMs);
    // Waits until at most limit bytes are queued; false when nothing moved
    // for timeoutMs or the connection broke.
    bool waitForDrain(qint64 limit, int timeoutMs);

    void close();
    void abort(); // ends every wait now
    void clearAborted() { m_aborted = false; }
    bool aborted() const { return m_aborted; }

signals:
    void bytesSent(qint64 count);

private:
    bool waitUntil(const std::function<bool()> &done, int timeoutMs);
    void wake();
    void readIncoming();
    void takeLine(const QByteArray &line);

    QSslSocket *m_socket;
    Protocol m_protocol = Protocol::Smtp;
    QEventLoop *m_loop = nullptr;
    QByteArray m_buffer;
    QList<MailReply> m_replies;
    MailReply m_partial;
    QString m_error;
    bool m_failed = false;
    bool m_timedOut = false;
    bool m_aborted = false;
    bool m_atLineStart = true;
};

} // namespace tess
