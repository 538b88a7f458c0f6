/*
 * Drives a QSslSocket so that it looks blocking to the caller. Each blocking call runs waitUntil,
 * a nested QEventLoop with a deadline; the socket's signals quit it through wake(), so the wait
 * condition is checked again. readIncoming splits the bytes that arrive into lines, and takeLine
 * assembles those lines into MailReply objects queued for readReply. Errors set m_failed and
 * m_error, which end the waits. abort() sets m_aborted, so every later wait returns at once until
 * clearAborted().
 */
#include "MailConnection.h"

#include <QEventLoop>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

namespace tess {

namespace {
// A buffered unfinished line longer than this fails the connection, which bounds the buffer.
constexpr int MaxLineLength = 64 * 1024;
const QString ClosedByServer = QStringLiteral("The server closed the connection");
} // namespace

MailConnection::MailConnection(QObject *parent)
    : QObject(parent), m_socket(new QSslSocket(this))
{
    connect(m_socket, &QSslSocket::readyRead, this, [this] {
        readIncoming();
        wake();
    });
    connect(m_socket, &QSslSocket::connected, this, &MailConnection::wake);
    connect(m_socket, &QSslSocket::encrypted, this, &MailConnection::wake);
    connect(m_socket, &QSslSocket::disconnected, this, &MailConnection::wake);
    connect(m_socket, &QSslSocket::bytesWritten, this, [this](qint64 n) {
        emit bytesSent(n);
        wake();
    });
    // Keeps an earlier message, such as one set by sslErrors, instead of overwriting it.
    connect(m_socket, &QSslSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        if (m_error.isEmpty())
            m_error = m_socket->errorString();
        m_failed = true;
        wake();
    });
    connect(m_socket, &QSslSocket::sslErrors, this, [this](const QList<QSslError> &errors) {
        QStringList texts;
        for (const QSslError &e : errors)
            texts.append(e.errorString());
        m_error = texts.join(QStringLiteral("; "));
        m_failed = true;
        wake();
    });
}

MailConnection::~MailConnection()
{
    // Quits a wait that is still running, so its loop returns.
    if (m_loop)
        m_loop->quit();
}

bool MailConnection::setCaFile(const QString &path)
{
    const QList<QSslCertificate> certs = QSslCertificate::fromPath(path, QSsl::Pem);
    if (certs.isEmpty())
        return false;
    QSslConfiguration config = m_socket->sslConfiguration();
    config.addCaCertificates(certs);
    m_socket->setSslConfiguration(config);
    return true;
}

bool MailConnection::open(const QString &host, quint16 port, bool implicitTls, int timeoutMs)
{
    // Resets all state so that an earlier connection's replies and errors are not reported for
    // this one.
    m_socket->abort();
    m_buffer.clear();
    m_replies.clear();
    m_partial = {};
    m_error.clear();
    m_failed = false;
    m_timedOut = false;
    m_socket->setPeerVerifyName(host);
    if (implicitTls)
        m_socket->connectToHostEncrypted(host, port);
    else
        m_socket->connectToHost(host, port);
    const bool ok = waitUntil([&] {
        return m_failed || (implicitTls ? m_socket->isEncrypted() : m_socket->state() == QAbstractSocket::ConnectedState);
    }, timeoutMs) && !m_failed;
    if (!ok) {
        // An abort or a socket error already explains itself; only a plain deadline counts as a
        // time-out.
        if (!m_failed && !m_aborted) {
            m_timedOut = true;
            // The division truncates: 2500 ms reads as '2 seconds'.
            m_error = QStringLiteral("No connection to %1 port %2 within %3 seconds").arg(host).arg(port).arg(timeoutMs / 1000);
        }
        m_socket->abort();
    }
    return ok;
}

bool MailConnection::startTls(int timeoutMs)
{
    m_socket->startClientEncryption();
    const bool ok = waitUntil([&] { return m_failed || m_socket->isEncrypted(); }, timeoutMs) && !m_failed;
    if (!ok) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("The TLS handshake did not finish in time");
        m_socket->abort();
    }
    // Anything read before the handshake must not be taken as a reply after it.
    m_buffer.clear();
    m_replies.clear();
    return ok;
}

bool MailConnection::isOpen() const
{
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

bool MailConnection::isEncrypted() const
{
    return m_socket->isEncrypted();
}

QHostAddress MailConnection::localAddress() const
{
    return m_socket->localAddress();
}

void MailConnection::sendLine(const QByteArray &line)
{
    m_socket->write(line + "\r\n");
}

void MailConnection::sendData(const QByteArray &chunk)
{
    if (chunk.isEmpty())
        return;
    QByteArray out;
    out.reserve(chunk.size() + 16);
    qsizetype start = 0;
    for (qsizetype i = 0; i < chunk.size(); ++i) {
        const char c = chunk.at(i);
        // Dot-stuffing. The extra '.' is appended, and start stays at i so the original '.' is
        // copied later. m_atLineStart carries over between chunks, so a dot that opens a chunk
        // after one ending in '\n' is doubled too.
        if (m_atLineStart && c == '.') {
            out.append(chunk.constData() + start, i - start);
            out.append('.');
            start = i;
        }
        m_atLineStart = c == '\n';
    }
    out.append(chunk.constData() + start, chunk.size() - start);
    m_socket->write(out);
}

qint64 MailConnection::bytesToWrite() const
{
    // Adds the encrypted bytes still queued, so drain waits cover both queues.
    return m_socket->bytesToWrite() + m_socket->encryptedBytesToWrite();
}

std::optional<MailReply> MailConnection::readReply(int timeoutMs)
{
    const bool arrived = waitUntil([&] {
        return !m_replies.isEmpty() || m_failed || m_socket->state() == QAbstractSocket::UnconnectedState;
    }, timeoutMs);
    // A reply already queued is returned even if the socket has closed or failed since then.
    if (!m_replies.isEmpty())
        return m_replies.takeFirst();
    if (m_error.isEmpty() && m_socket->state() == QAbstractSocket::UnconnectedState)
        m_error = ClosedByServer;
    // A wait ended by abort() is not reported as a time-out.
    m_timedOut = !arrived && !m_aborted;
    return std::nullopt;
}

bool MailConnection::waitForDrain(qint64 limit, int timeoutMs)
{
    qint64 last = bytesToWrite();
    // The deadline restarts each time the queue size changes, so a slow upload that keeps moving
    // does not time out; only a stall of timeoutMs ends the wait.
    while (last > limit) {
        const bool moved = waitUntil([&] { return m_failed || !isOpen() || bytesToWrite() != last; }, timeoutMs);
        if (!moved || m_failed || !isOpen()) {
            m_timedOut = !moved;
            return false;
        }
        last = bytesToWrite();
    }
    return true;
}

void MailConnection::close()
{
    if (m_socket->state() == QAbstractSocket::UnconnectedState)
        return;
    m_socket->disconnectFromHost();
    // If the socket is not yet unconnected, waits up to two seconds for the disconnect, then
    // aborts either way.
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        waitUntil([&] { return m_socket->state() == QAbstractSocket::UnconnectedState; }, 2000);
    m_socket->abort();
}

void MailConnection::abort()
{
    m_aborted = true;
    m_socket->abort();
    wake();
}

bool MailConnection::waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    if (done())
        return true;
    if (m_aborted)
        return false;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(std::max(0, timeoutMs));
    // Waits can nest, for instance when a slot starts another wait. The outer loop is saved and
    // restored so that wake() quits the innermost one.
    QEventLoop *outer = m_loop;
    m_loop = &loop;
    // exec returns on each wake() or when the deadline fires, and the condition is checked again
    // each time. isActive turns false once the single shot has fired.
    while (!done() && !m_aborted && deadline.isActive())
        loop.exec();
    m_loop = outer;
    // The result is the condition itself, so a condition met right at the deadline still counts.
    return done();
}

void MailConnection::wake()
{
    if (m_loop)
        m_loop->quit();
}

void MailConnection::readIncoming()
{
    m_buffer += m_socket->readAll();
    qsizetype start = 0;
    while (true) {
        const qsizetype nl = m_buffer.indexOf('\n', start);
        if (nl < 0)
            break;
        QByteArray line = m_buffer.mid(start, nl - start);
        // A line may end in CR LF or in a bare LF.
        if (line.endsWith('\r'))
            line.chop(1);
        takeLine(line);
        start = nl + 1;
    }
    // Keeps only the unfinished tail for the next read.
    m_buffer.remove(0, start);
    if (m_buffer.size() > MaxLineLength) {
        m_error = QStringLiteral("The server sent a line longer than %1 bytes").arg(MaxLineLength);
        m_failed = true;
        m_buffer.clear();
        m_socket->abort();
    }
}

void MailConnection::takeLine(const QByteArray &raw)
{
    const QString line = QString::fromUtf8(raw);
    if (m_protocol == Protocol::Pop3) {
        MailReply r;
        // In POP3 mode each line becomes its own reply, and any line not starting with +OK gets
        // code -1.
        r.code = line.startsWith(QLatin1String("+OK"), Qt::CaseInsensitive) ? 1 : -1;
        r.lines.append(line);
        m_replies.append(r);
        return;
    }
    bool ok = false;
    // In '250-SIZE' and '250 OK', the first three characters are the code and the fourth tells
    // whether more lines follow.
    const int code = line.left(3).toInt(&ok);
    m_partial.lines.append(line);
    if (!ok) {
        // Not a reply line at all: hand it over as it is, as a failure.
        m_partial.code = 0;
        m_replies.append(m_partial);
        m_partial = {};
        return;
    }
    m_partial.code = code;
    // A '-' after the code continues the reply: '250-a' then '250 b' give one reply with code 250
    // and two lines.
    if (line.size() > 3 && line.at(3) == u'-')
        return; // more lines of this reply follow
    m_replies.append(m_partial);
    m_partial = {};
}

} // namespace tess
