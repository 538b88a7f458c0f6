#include "LiveSession.h"

#include "ChangeAuthor.h"
#include "ChangeLogTable.h"
#include "LiveChanges.h"
#include "MakeChangeSource.h"

#include "core/data/DataGateway.h"

#include <QLoggingCategory>

namespace tess::LiveSession {

namespace {
Q_LOGGING_CATEGORY(lcLive, "tessarine.live")
} // namespace

void begin(DataGateway &gateway, const QString &userName)
{
    end();
    // Web mode: from wherever the server's log stands (WebChangeSource).
    qint64 lastSeen = -1;
    if (!gateway.webMode()) {
        DataStatus status;
        QSqlDatabase db = gateway.liveDatabase(&status);
        if (!db.isOpen())
            return;
        // A user who may not change the schema (PostgreSQL) works on without
        // the log; the others then hear nothing of this workstation.
        if (const DataStatus made = ChangeLogTable::ensure(db); !made) {
            qCWarning(lcLive) << made.description;
            return;
        }
        // Named again on every connection the gateway opens later (after
        // its server came back), or this program's own writes would come
        // back to it as someone else's.
        const auto name = [userName](QSqlDatabase &connection) {
            if (const DataStatus named = ChangeAuthor::set(connection, userName, LiveChanges::origin()); !named)
                qCWarning(lcLive) << named.description;
            // The server answers again: so does the log, if its listening
            // connection was lost with the others.
            LiveChanges::instance().revive();
        };
        gateway.connectionOpened = name;
        name(db);
        lastSeen = ChangeLogTable::lastSeq(db);
    }
    if (!LiveChanges::wanted())
        return;
    if (std::unique_ptr<ChangeSource> source = makeChangeSource(gateway))
        LiveChanges::instance().setSource(std::move(source), lastSeen);
}

void end() { LiveChanges::instance().setSource(nullptr, 0); }

} // namespace tess::LiveSession
