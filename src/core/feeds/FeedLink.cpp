/*
 * Asks the web database's feed page about one user's feed and reads its one-row answer into a
 * FeedState. Every public call ends in ask, with the user's ID and, for a change, one setting.
 */
#include "FeedLink.h"

#include "FeedStateRows.h"
#include "FeedToken.h"

#include "core/data/DataGateway.h"
#include "core/data/Recordset.h"

namespace tess {

namespace {
const QString kPage = QStringLiteral("feed.asp");
QPair<QString, QString> idOf(int userKey) { return {QStringLiteral("ID"), QString::number(userKey)}; }
} // namespace

bool FeedLink::available() const { return m_gateway.webMode() && !m_gateway.webBase().isEmpty(); }

DataStatus FeedLink::ask(const QList<QPair<QString, QString>> &query, bool change, FeedState *out)
{
    Recordset rs;
    DataStatus st = m_gateway.webPage(rs, kPage, query, change);
    // A page that succeeds but sends a rowset lacking the feed columns or a row still counts as a
    // failure.
    if (st && !FeedStateRows::read(rs, out))
        st = DataStatus::failure(0, QStringLiteral("The web database sent no feed."));
    return st;
}

DataStatus FeedLink::state(int userKey, FeedState *out) { return ask({idOf(userKey)}, false, out); }

DataStatus FeedLink::renew(int userKey, FeedState *out)
{
    // Renew and Birthdays are sent with change set; a plain state query is not.
    return ask({idOf(userKey), {QStringLiteral("Renew"), QStringLiteral("1")}}, true, out);
}

DataStatus FeedLink::setBirthdays(int userKey, bool on, FeedState *out)
{
    return ask({idOf(userKey), {QStringLiteral("Birthdays"), on ? QStringLiteral("1") : QStringLiteral("0")}}, true,
               out);
}

QString FeedLink::url(const QString &token) const { return FeedToken::url(m_gateway.webBase(), token); }

} // namespace tess
