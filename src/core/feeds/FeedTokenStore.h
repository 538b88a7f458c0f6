#pragma once

#include "core/data/DataError.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

namespace tess {

// A user's feed as the workstation may know it: whether a token exists,
// since when, and the user's option. The token itself is known only to
// whoever made it, at that moment.
struct FeedState {
    bool exists = false;
    QDateTime made;
    bool birthdays = false;
    QString token; // only in the answer to a renewal
};

// The feed tokens of a database (FeedTokenTable): made, renewed and looked
// up by the web database server and `tessarine-admin feed-url`. A renewal
// replaces the stored hash in one statement, so the old address stops at
// once. The table must exist: the writers that use this store make it when
// they open the database (FeedTokenTable::ensure).
class FeedTokenStore
{
public:
    explicit FeedTokenStore(QSqlDatabase db) : m_db(std::move(db)) {}

    // A new token for `userKey` (the first or a replacement) into `out`.
    DataStatus renew(int userKey, FeedState *out);
    DataStatus state(int userKey, FeedState *out);
    DataStatus setBirthdays(int userKey, bool on);
    // The user a token belongs to (0: none) and their option. One indexed
    // read by the token's hash; a database without the table knows none.
    DataStatus userOf(const QString &token, int *userKey, bool *birthdays);

private:
    DataStatus write(int userKey, const QString &setColumns, const QVariantList &values);

    QSqlDatabase m_db;
};

} // namespace tess
