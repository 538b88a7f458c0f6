#include "SqliteChangeSource.h"

#include "core/data/SqliteChangeAuthor.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace tess {

namespace {
// Numbers each source's connection name, so sources in one process get distinct Qt connection
// names.
QAtomicInteger<quint64> g_sourceCounter;
} // namespace

SqliteChangeSource::SqliteChangeSource(QString file, int intervalMs, QObject *parent)
    : LoggedChangeSource(parent), m_file(std::move(file)),
      m_connection(QStringLiteral("tessarine-changes-%1").arg(g_sourceCounter.fetchAndAddRelaxed(1)))
{
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &SqliteChangeSource::poll);
}

SqliteChangeSource::~SqliteChangeSource() { stop(); }

void SqliteChangeSource::start(qint64 lastSeen)
{
    stop();
    setLastReported(lastSeen);
    if (!QFileInfo::exists(m_file))
        return fail(QStringLiteral("Could not find file '%1'.").arg(m_file));
    SqliteChangeAuthor::installEverywhere();
    {
        // The inner scope ends this handle before stop() may run removeDatabase, which expects no
        // QSqlDatabase handle to the connection to remain.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(m_file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=1000"));
        if (!db.open())
            return fail(db.lastError().text());
    }
    // Reset so that the first poll sees a version different from the stored one and reads the log.
    m_dataVersion = -1;
    poll(); // rows logged since lastSeen come at once
    // poll() may have failed and removed the connection; in that case the timer must stay stopped.
    if (QSqlDatabase::contains(m_connection))
        m_timer.start();
}

void SqliteChangeSource::stop()
{
    m_timer.stop();
    if (!QSqlDatabase::contains(m_connection))
        return;
    {
        // open=false, so fetching the handle does not reopen the connection just to close it.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

void SqliteChangeSource::fail(const QString &reason)
{
    stop();
    emit failed(reason);
}

void SqliteChangeSource::poll()
{
    // A file deleted or replaced under the open connection would go on
    // answering from the old one.
    if (!QFileInfo::exists(m_file))
        return fail(QStringLiteral("The database file %1 is gone.").arg(m_file));
    QString error;
    if (!readNews(&error))
        fail(error);
}

bool SqliteChangeSource::readNews(QString *error)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA data_version")) || !q.next()) {
        *error = q.lastError().text();
        return false;
    }
    const qint64 version = q.value(0).toLongLong();
    // Releases the statement before catchUp runs its own queries on the same connection.
    q.finish();
    // An unchanged data_version means no other connection committed since the last poll; for
    // example, 7 and then 7 again skips the log read.
    if (version == m_dataVersion)
        return true;
    m_dataVersion = version;
    return catchUp(db, error);
}

} // namespace tess
