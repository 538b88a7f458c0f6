/*
 * Keeps each user's feed token in the FeedToken table as a hash, with its stamp and birthdays
 * option, through prepared statements on one connection. renew and setBirthdays both go through
 * write, which updates the user's row and first makes the row when it is missing. state reads the
 * row back, and userOf finds a user from a token.
 */
#include "FeedTokenStore.h"

#include "FeedToken.h"

#include "core/schema/Schema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace tess {

namespace {

DataStatus failed(const QSqlQuery &q, const char *what)
{
    return DataStatus::failure(-1, QStringLiteral("The feed %1: %2").arg(QLatin1String(what), q.lastError().text()));
}

// A stamp as each engine stores dates (SQLite: its ISO text).
QVariant stampValue(const QSqlDatabase &db, const QDateTime &value)
{
    // Other engines take the QDateTime as it is.
    if (Schema::engineOf(db) == Schema::Engine::SQLite)
        return Schema::sqliteDateTime(value);
    return value;
}

} // namespace

DataStatus FeedTokenStore::write(int userKey, const QString &setColumns, const QVariantList &values)
{
    // One row per user: an update, or an insert when there was none (a
    // concurrent first insert loses to the primary key and is reported).
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("update FeedToken set %1 where UserKey = ?").arg(setColumns));
    for (const QVariant &v : values)
        q.addBindValue(v);
    q.addBindValue(userKey);
    if (!q.exec())
        return failed(q, "cannot be saved");
    // On a first renewal the update matches no row, so a row with Birthdays 0 is inserted and the
    // same update, still holding its bound values, runs again to fill it.
    if (q.numRowsAffected() > 0)
        return DataStatus::success();
    QSqlQuery ins(m_db);
    ins.prepare(QStringLiteral("insert into FeedToken (UserKey, Birthdays) values (?, 0)"));
    ins.addBindValue(userKey);
    if (!ins.exec())
        return failed(ins, "cannot be saved");
    if (!q.exec())
        return failed(q, "cannot be saved");
    return DataStatus::success();
}

DataStatus FeedTokenStore::renew(int userKey, FeedState *out)
{
    const QString token = FeedToken::make();
    const QDateTime now = QDateTime::currentDateTime();
    // Milliseconds are dropped, so the stored stamp holds whole seconds.
    const QDateTime made(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
    if (DataStatus st = write(userKey, QStringLiteral("TokenHash = ?, Made = ?"),
                              {FeedToken::hashOf(token), stampValue(m_db, made)});
        !st)
        return st;
    if (DataStatus st = state(userKey, out); !st)
        return st;
    // Only the hash was stored. The token's text reaches the caller through out alone, after state
    // has filled in the rest.
    out->token = token;
    return DataStatus::success();
}

DataStatus FeedTokenStore::setBirthdays(int userKey, bool on)
{
    return write(userKey, QStringLiteral("Birthdays = ?"), {on ? 1 : 0});
}

DataStatus FeedTokenStore::state(int userKey, FeedState *out)
{
    *out = FeedState();
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("select TokenHash, Made, Birthdays from FeedToken where UserKey = ?"));
    q.addBindValue(userKey);
    if (!q.exec())
        return failed(q, "cannot be read");
    if (q.next()) {
        // setBirthdays can make a row with no hash, so whether a token exists is judged by the
        // hash, and Made is kept only then.
        out->exists = !q.value(0).toString().isEmpty();
        out->made = out->exists ? q.value(1).toDateTime() : QDateTime();
        out->birthdays = q.value(2).toInt() != 0;
    }
    return DataStatus::success();
}

DataStatus FeedTokenStore::userOf(const QString &token, int *userKey, bool *birthdays)
{
    *userKey = 0;
    *birthdays = false;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("select UserKey, Birthdays from FeedToken where TokenHash = ?"));
    // The token is hashed as in renew, so the lookup compares hashes. No match leaves userKey 0
    // with success.
    q.addBindValue(FeedToken::hashOf(token));
    if (!q.exec())
        return failed(q, "cannot be read");
    if (q.next()) {
        *userKey = q.value(0).toInt();
        *birthdays = q.value(1).toInt() != 0;
    }
    return DataStatus::success();
}

} // namespace tess
