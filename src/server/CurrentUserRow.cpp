/*
 * Reads a user's row afresh by key and turns it into a CurrentUserRow: the name, key, status and
 * person key go to their fields, the password column is skipped, and every other column becomes an
 * integer flag in rights, so a right column added to users appears without changes here.
 */
#include "CurrentUserRow.h"

#include "core/data/SqlSupport.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tess {

std::optional<CurrentUserRow> CurrentUserRow::read(QSqlDatabase db, int userKey, DataStatus *error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("select * from users where PKey = ?"))) {
        *error = statusFromError(q.lastError(), DataErrorCode::CommandFailed);
        return std::nullopt;
    }
    q.addBindValue(userKey);
    if (!q.exec()) {
        *error = statusFromError(q.lastError(), DataErrorCode::CommandFailed);
        return std::nullopt;
    }
    // No row returns nothing with error untouched, which is how callers tell a deleted user from a
    // failed read.
    if (!q.next())
        return std::nullopt;
    const CurrentUserRow row = fromQuery(q);
    q.finish();
    if (!row.mayLogOn())
        return std::nullopt; // a disabled account is no user from its next request on
    return row;
}

CurrentUserRow CurrentUserRow::fromQuery(const QSqlQuery &q)
{
    const QSqlRecord rec = q.record();
    CurrentUserRow row;
    for (int i = 0; i < rec.count(); ++i) {
        const QString name = rec.fieldName(i);
        if (name.compare(QLatin1String("UserName"), Qt::CaseInsensitive) == 0)
            row.userName = q.value(i).toString();
        // The password is never copied into the row; the name was already taken above.
        if (name.compare(QLatin1String("UPassword"), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String("UserName"), Qt::CaseInsensitive) == 0)
            continue;
        bool ok = false;
        const int v = q.value(i).toInt(&ok);
        if (name.compare(QLatin1String("PKey"), Qt::CaseInsensitive) == 0)
            row.userKey = v;
        else if (name.compare(QLatin1String("Status"), Qt::CaseInsensitive) == 0)
            row.status = q.value(i).isNull() || !ok ? 1 : v; // no status is no administrator
        else if (name.compare(QLatin1String("PersonKey"), Qt::CaseInsensitive) == 0)
            row.personKey = ok ? v : 0;
        else
            row.rights.insert(name, ok ? v : 0);
    }
    return row;
}

} // namespace tess
