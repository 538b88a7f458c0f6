/*
 * Runs the helper program named by SQLITE_HOLDER on a database path, with an optional mode, and
 * counts it as ready only if its first output line within ten seconds is "ready". stop closes the
 * helper's input and waits up to ten seconds for an exit code of zero. The destructor calls stop.
 */
#pragma once

// Runs sqlite_holder: another process keeping a database open until stop().

#include <QProcess>
#include <QString>
#include <QStringList>

class SqliteHolder
{
public:
    SqliteHolder(const QString &database, const QString &mode = QString())
    {
        QStringList args{database};
        if (!mode.isEmpty())
            args << mode;
        m_process.start(QStringLiteral(SQLITE_HOLDER), args);
        m_ready = m_process.waitForReadyRead(10000) && m_process.readLine().trimmed() == "ready";
    }
    ~SqliteHolder() { stop(); }
    SqliteHolder(const SqliteHolder &) = delete;
    SqliteHolder &operator=(const SqliteHolder &) = delete;

    bool isReady() const { return m_ready; }
    qint64 pid() const { return m_process.processId(); }
    // Closes its input: the holder closes the database and ends.
    bool stop()
    {
        // A helper that has already ended counts as stopped if it exited with code zero.
        if (m_process.state() == QProcess::NotRunning)
            return m_process.exitCode() == 0;
        m_process.closeWriteChannel();
        return m_process.waitForFinished(10000) && m_process.exitCode() == 0;
    }

private:
    QProcess m_process;
    bool m_ready = false;
};
