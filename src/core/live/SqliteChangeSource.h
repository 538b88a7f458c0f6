#pragma once

#include "LoggedChangeSource.h"

#include <QTimer>

namespace tess {

// Hears of other programs' writes to a SQLite file: a read-only connection
// of its own asks PRAGMA data_version every `intervalMs` (a few
// microseconds when nothing moved); when another connection has committed,
// it reads the change log after the last row it reported. Fails when the
// file goes away or cannot be read.
class SqliteChangeSource : public LoggedChangeSource
{
    Q_OBJECT
public:
    explicit SqliteChangeSource(QString file, int intervalMs = 200, QObject *parent = nullptr);
    ~SqliteChangeSource() override;

    void start(qint64 lastSeen) override;
    void stop() override;

private:
    void poll();
    bool readNews(QString *error);
    void fail(const QString &reason);

    QString m_file;
    QString m_connection;
    QTimer m_timer;
    qint64 m_dataVersion = -1;
};

} // namespace tess
