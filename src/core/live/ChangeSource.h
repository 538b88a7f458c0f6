#pragma once

#include "ChangeEntry.h"

#include <QObject>

namespace tess {

// Hears of the change log's new rows for one database: a PostgreSQL
// notification, a SQLite file's data version, the web database's long
// poll. It reports the rows newer than the last it reported, in order, on
// the thread it lives in.
class ChangeSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~ChangeSource() override = default;

    // Starts listening; rows up to `lastSeen` are old news.
    virtual void start(qint64 lastSeen) = 0;
    virtual void stop() = 0;

signals:
    void arrived(const tess::ChangeEntries &entries);
    // The source cannot go on (its connection is gone); it has stopped.
    void failed(const QString &reason);
};

} // namespace tess
