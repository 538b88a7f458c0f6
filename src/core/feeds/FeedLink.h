#pragma once

#include "FeedTokenStore.h"

#include "core/data/DataError.h"

namespace tess {

class DataGateway;

// The workstation's side of a user's feed, through the web database's
// feed page: whether the user has a feed, a new token (renewal), the
// birthdays option. Only a web database serves feeds; the address is the
// web database's own address with the token.
class FeedLink
{
public:
    explicit FeedLink(DataGateway &gateway) : m_gateway(gateway) {}

    bool available() const;
    DataStatus state(int userKey, FeedState *out);
    // A new token (the old address stops working); `out->token` holds it.
    DataStatus renew(int userKey, FeedState *out);
    DataStatus setBirthdays(int userKey, bool on, FeedState *out);
    // The feed's address for `token` on this web database.
    QString url(const QString &token) const;

private:
    DataStatus ask(const QList<QPair<QString, QString>> &query, bool change, FeedState *out);

    DataGateway &m_gateway;
};

} // namespace tess
