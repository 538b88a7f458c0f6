#include "PostgresChangeSource.h"

#include "core/schema/ChangeLogSchema.h"

#include <QSqlError>

namespace tess {

PostgresChangeSource::PostgresChangeSource(const ConnectionSettings &settings, int safetyPollMs, QObject *parent)
    : LoggedChangeSource(parent)
{
    m_gateway.setConnection(settings);
    m_safety.setInterval(safetyPollMs);
    connect(&m_safety, &QTimer::timeout, this, &PostgresChangeSource::readNews);
}

PostgresChangeSource::~PostgresChangeSource() { stop(); }

bool PostgresChangeSource::listen(QString *error)
{
    DataStatus status;
    QSqlDatabase db = m_gateway.database(&status);
    if (!db.isOpen()) {
        *error = status.description;
        return false;
    }
    QSqlDriver *driver = db.driver();
    if (driver->subscribedToNotifications().contains(ChangeLogSchema::channel()))
        return true;
    if (!driver->subscribeToNotification(ChangeLogSchema::channel())) {
        *error = driver->lastError().text();
        return false;
    }
    // Queued: the driver hands notifications on from inside its own loop
    // over the connection, and a read that finds the server gone closes
    // that connection, which the loop would then read again (a crash).
    connect(driver, &QSqlDriver::notification, this, &PostgresChangeSource::notified,
            static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection));
    return true;
}

void PostgresChangeSource::start(qint64 lastSeen)
{
    stop();
    setLastReported(lastSeen);
    m_listening = true;
    m_safety.start();
    readNews(); // what was logged since lastSeen
}

void PostgresChangeSource::stop()
{
    m_safety.stop();
    m_listening = false;
    m_gateway.closeConnections(); // its LISTEN ends with it
}

void PostgresChangeSource::notified(const QString &channel)
{
    if (channel == ChangeLogSchema::channel())
        readNews();
}

bool PostgresChangeSource::catchUpListening(QString *error)
{
    if (!listen(error))
        return false;
    QSqlDatabase db = m_gateway.database();
    return catchUp(db, error);
}

void PostgresChangeSource::readNews()
{
    if (!m_listening)
        return;
    QString error;
    if (catchUpListening(&error))
        return;
    // A connection the server dropped is opened anew once (a restarted
    // server); a database that is gone fails.
    m_gateway.closeConnections();
    error.clear();
    if (catchUpListening(&error))
        return;
    stop();
    emit failed(error);
}

} // namespace tess
