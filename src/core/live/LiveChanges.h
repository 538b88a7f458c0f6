#pragma once

#include "ChangeEntry.h"

#include <QObject>

#include <memory>

namespace tess {

class ChangeSource;

// Where the open windows hear of other programs' writes. The program
// gives it the source fit for its database after the login; `changed`
// then carries every logged change that did not come from this program
// (its own writes reach the windows through DataChangeNotice already).
class LiveChanges : public QObject
{
    Q_OBJECT
public:
    static LiveChanges &instance();

    // This program's mark in the change log: random, fixed for the process.
    static QString origin();

    // Whether live refresh is wanted: settings "VavezavEain", "LiveRefresh"
    // ("0" turns it off; on when missing).
    static bool wanted();

    // Takes and starts `source` (nullptr: stops listening). A source after
    // an earlier one (another login, another database, a session the web
    // server forgot) starts with news that everything may have changed:
    // nothing was heard in between.
    void setSource(std::unique_ptr<ChangeSource> source, qint64 lastSeen);
    bool listening() const { return m_source != nullptr && !m_failed; }

    // Starts the source again after it failed (its connection was lost),
    // from the last row it reported: the database answers again. Queued, so
    // it is safe to call from inside a connection's opening.
    void revive();

    // Hands entries on (what the source's `arrived` does; tests call it).
    void publish(const ChangeEntries &entries);

signals:
    void changed(const tess::ChangeEntries &entries);

private:
    LiveChanges();
    ~LiveChanges() override;

    void sourceFailed(const QString &reason);
    void restart();

    std::unique_ptr<ChangeSource> m_source;
    bool m_hadSource = false;
    bool m_failed = false;
    bool m_revivePending = false;
    qint64 m_lastSeq = 0;
};

} // namespace tess
