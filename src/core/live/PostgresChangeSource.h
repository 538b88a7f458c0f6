#pragma once

#include "LoggedChangeSource.h"

#include "core/data/DataGateway.h"

#include <QSqlDriver>
#include <QTimer>

namespace tess {

// Hears of writes to a PostgreSQL database: a connection of its own listens
// on the change log's channel (the triggers notify at each commit) and
// reads the log after the last row it reported. A slow poll reads it as
// well, in case a notification went astray, and notices a connection the
// server dropped: then the source fails.
class PostgresChangeSource : public LoggedChangeSource
{
    Q_OBJECT
public:
    explicit PostgresChangeSource(const ConnectionSettings &settings, int safetyPollMs = 5000,
                                  QObject *parent = nullptr);
    ~PostgresChangeSource() override;

    void start(qint64 lastSeen) override;
    void stop() override;

private:
    void notified(const QString &channel);
    void readNews();
    // Subscribes the gateway's connection (again after it was opened anew).
    bool listen(QString *error);
    bool catchUpListening(QString *error);

    DataGateway m_gateway;
    QTimer m_safety;
    bool m_listening = false;
};

} // namespace tess
