#pragma once

#include "DataError.h"
#include "Recordset.h"

#include <vector>

namespace tess {

// The web database's side of the gateway: getdata and putdata over HTTP
// with persisted recordsets. Implemented with the web database.
//
// What DataGateway expects of it in web mode:
// - open() gets the SQL text as the program wrote it (Jet forms included:
//   the server translates for its own engine) and fills `rs` (Recordset::
//   load) or returns a failure. A server that does not answer
//   (DataErrorCode::ConnectionFailed) is reported once in plain words; a
//   lost session (DataErrorCode::NotLoggedIn) clears the logged-in flag,
//   asks for the login with the reason and tries once more.
// - save() posts the pending rows only; on success it writes the keys the
//   server assigned into the new rows and calls rs.acceptChanges(), so the
//   current row stays current and the insert protocol reads its key from it.
// What the user reads when the web database server does not answer.
inline QString webServerNotAnswering(const QString &webBase, const QString &reason)
{
    return QStringLiteral("The web database server at %1 does not answer: %2").arg(webBase, reason);
}

class WebBackend
{
public:
    virtual ~WebBackend() = default;
    virtual DataStatus open(Recordset &rs, const QString &webBase, const QString &sql) = 0;
    virtual DataStatus save(Recordset &rs, const QString &webBase) = 0;
    // A unit of work: the pending rows of every recordset in one putdata
    // request, which the server applies in one transaction (all or none).
    // On success each recordset takes its new keys and accepts its changes,
    // as save() does; on failure every recordset stays pending.
    virtual DataStatus saveBatch(const std::vector<Recordset *> &sets, const QString &webBase)
    {
        Q_UNUSED(sets);
        Q_UNUSED(webBase);
        return DataStatus::failure(0, QStringLiteral("This web database cannot save several rowsets at once."));
    }
    // One of the server's other pages for a logged-on user (`page` such as
    // "feed.asp", the query's values as given): GET to read, POST to
    // change. The answer's rows go into `rs`; a refusal is the server's.
    virtual DataStatus page(Recordset &rs, const QString &webBase, const QString &page,
                            const QList<QPair<QString, QString>> &query, bool change)
    {
        Q_UNUSED(rs);
        Q_UNUSED(webBase);
        Q_UNUSED(page);
        Q_UNUSED(query);
        Q_UNUSED(change);
        return DataStatus::failure(0, QStringLiteral("This web database has no such page."));
    }
};

} // namespace tess
