#pragma once
// Plain sockets for the attack tests: requests from any loopback address
// (127.x.y.z, so the server sees many clients), and streams that keep
// sending until the server stops taking bytes.
#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace tess::webtest {

class RawSocket
{
public:
    RawSocket() = default;
    RawSocket(const RawSocket &) = delete;
    RawSocket &operator=(const RawSocket &) = delete;
    RawSocket(RawSocket &&other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    ~RawSocket() { close(); }

    // A small receive buffer: a client that does not read holds the
    // server's answer in the server, not in its own kernel.
    int receiveBuffer = 0;

    // Connects to 127.0.0.1:port from `source` (a loopback address).
    bool connect(int port, const char *source = "127.0.0.1", int timeoutMs = 3000)
    {
        close();
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (receiveBuffer > 0)
            setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        inet_pton(AF_INET, source, &from.sin_addr);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(quint16(port));
        inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
        setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
        setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        return ::bind(m_fd, reinterpret_cast<sockaddr *>(&from), sizeof from) == 0
            && ::connect(m_fd, reinterpret_cast<sockaddr *>(&to), sizeof to) == 0;
    }
    // False once the server closed or stopped reading (the send timed out).
    bool send(const QByteArray &bytes)
    {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::send(m_fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            done += n;
        }
        return true;
    }
    // Everything until the server closes or `ms` pass.
    QByteArray readAll(int ms = 5000)
    {
        QByteArray all;
        QElapsedTimer t;
        t.start();
        char buf[65536];
        while (t.elapsed() < ms) {
            const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            all.append(buf, n);
        }
        return all;
    }
    // Whether the server has closed the connection (waits up to `ms`).
    bool closedByPeer(int ms)
    {
        QElapsedTimer t;
        t.start();
        char buf[4096];
        while (t.elapsed() < ms) {
            timeval tv{0, 200 * 1000};
            setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
                return true;
        }
        return false;
    }
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    bool isOpen() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// One request with `Connection: close`, sent from `source`; the whole answer.
inline QByteArray rawGet(int port, const QByteArray &target, const char *source = "127.0.0.1",
                         const QByteArray &cookie = {})
{
    RawSocket s;
    if (!s.connect(port, source))
        return {};
    QByteArray request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    if (!cookie.isEmpty())
        request += "Cookie: " + cookie + "\r\n";
    if (!s.send(request + "\r\n"))
        return {};
    return s.readAll(15000);
}

// 127.0.x.y for client number n (never 127.0.0.1).
inline QByteArray loopbackAddress(int n)
{
    return QStringLiteral("127.0.%1.%2").arg(1 + n / 250).arg(1 + n % 250).toLatin1();
}

} // namespace tess::webtest
