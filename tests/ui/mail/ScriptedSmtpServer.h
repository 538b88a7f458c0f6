/*
 * Runs a QTcpServer on a free loopback port and drives each accepted socket through a greeting,
 * one reply per command line, and a data mode that swallows message lines until the lone-dot
 * terminator. Per-socket state is a heap flag shared by that socket's lambdas, and the public
 * counters are read by tests once the event loop has run.
 */
#pragma once

// A loopback SMTP server inside the test: accepts every command, can hold
// back its acceptance of each message for a while (a send that is still
// running), and counts the messages it received.

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

class ScriptedSmtpServer : public QObject
{
public:
    explicit ScriptedSmtpServer(int acceptDelayMs = 0) : m_delay(acceptDelayMs)
    {
        // With no port given, the system picks a free one, which port() reports.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection())
                serve(s);
        });
    }
    quint16 port() const { return m_server.serverPort(); }

    int messages = 0;
    QStringList recipients;

private:
    void serve(QTcpSocket *s)
    {
        auto *inData = new bool(false);
        connect(s, &QTcpSocket::disconnected, s, [s, inData] {
            delete inData;
            s->deleteLater();
        });
        s->write("220 test ready\r\n");
        connect(s, &QTcpSocket::readyRead, s, [this, s, inData] {
            while (s->canReadLine()) {
                const QByteArray line = s->readLine();
                if (*inData) {
                    if (line == ".\r\n") {
                        *inData = false;
                        ++messages;
                        // The message counts as soon as its terminator arrives, but the 250 reply
                        // waits m_delay ms; the socket as context drops the reply if the socket is
                        // deleted first.
                        QTimer::singleShot(m_delay, s, [s] { s->write("250 accepted\r\n"); });
                    }
                    continue;
                }
                const QByteArray verb = line.left(4).toUpper();
                if (verb == "DATA") {
                    *inData = true;
                    s->write("354 go on\r\n");
                } else if (verb == "QUIT") {
                    s->write("221 bye\r\n");
                    s->disconnectFromHost();
                } else {
                    if (verb == "RCPT")
                        recipients << QString::fromLatin1(line.trimmed());
                    s->write("250 ok\r\n");
                }
            }
        });
    }

    QTcpServer m_server;
    int m_delay;
};
