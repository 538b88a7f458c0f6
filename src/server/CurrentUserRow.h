#pragma once

#include "core/data/DataError.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <optional>

namespace tess {

// The users row of a logged-in user as it stands now. A session remembers
// who logged on, never what they may do: a user who lost a right, was
// demoted or deleted has those rights (or none) from the next request on.
struct CurrentUserRow {
    int userKey = 0;
    int personKey = 0;
    int status = 1; // 0 administrator
    QString userName;
    QHash<QString, int> rights; // the row's flags by column name ("TaskNew" -> 1)

    bool isAdministrator() const { return status == 0; }
    // Only an administrator (0) or a user (1) logs on; any other status is
    // an account the administrator disabled, on every path of the server.
    bool mayLogOn() const { return status == 0 || status == 1; }

    // One read by primary key on `db`. Nothing (and `error` untouched) when
    // the row is gone; nothing with `error` set when the read failed.
    static std::optional<CurrentUserRow> read(QSqlDatabase db, int userKey, DataStatus *error);
    // The row a query over users stands on (its PKey column gives the key).
    static CurrentUserRow fromQuery(const QSqlQuery &q);
};

} // namespace tess
