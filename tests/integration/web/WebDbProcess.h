#pragma once
// tessarine-webdb as its own process over a fresh SQLite file with the test
// users (WebDbFixture's admin and clerk): for attacks on its sockets and
// memory, which must be seen from outside.
#include "WebDbFixture.h"

#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QThread>

namespace tess::webtest {

class WebDbProcess
{
public:
    QTemporaryDir dir;
    QProcess process;
    int port = 0;
    QString base;

    ~WebDbProcess() { stop(); }

    // Returns an error text, empty once the server answers.
    QString start(const QStringList &extraArgs, const QString &scheme = QStringLiteral("http"))
    {
        const QString path = dir.filePath(QStringLiteral("web.db"));
        if (!QFile::exists(path)) {
            if (!Schema::createSqliteFile(path))
                return QStringLiteral("schema");
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "process-setup");
            db.setDatabaseName(path);
            const bool ok = db.open() && addUsers(db);
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase("process-setup");
            if (!ok)
                return QStringLiteral("users");
        }
        {
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost, 0);
            port = probe.serverPort();
        }
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // TESSARINE_WEBDB_SERVER: another build of the server, to compare.
        process.start(qEnvironmentVariable("TESSARINE_WEBDB_SERVER", QStringLiteral(TESSARINE_WEBDB_PATH)),
                      QStringList{"--sqlite", path, "--listen", QStringLiteral("127.0.0.1:%1").arg(port), "--base-path",
                                  "/tessarine/"}
                          + extraArgs);
        if (!process.waitForStarted(5000))
            return QStringLiteral("the server does not start");
        for (int i = 0; i < 100; ++i) {
            QTcpSocket probe;
            probe.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
            if (probe.waitForConnected(100))
                break;
            QThread::msleep(50);
        }
        base = QStringLiteral("%1://127.0.0.1:%2/tessarine/").arg(scheme).arg(port);
        return process.state() == QProcess::Running ? QString() : QStringLiteral("the server ended");
    }
    void stop()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(5000))
            process.kill();
        process.waitForFinished(2000);
    }
    // The server's resident memory in kilobytes.
    qint64 residentKb() const
    {
        QFile f(QStringLiteral("/proc/%1/status").arg(process.processId()));
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &line : f.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
        return -1;
    }
};

} // namespace tess::webtest
