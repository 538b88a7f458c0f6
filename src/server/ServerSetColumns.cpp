/*
 * Sets the columns the server decides rather than the client: UserRecord and TimeRecord take the
 * writing user and time, and any UPassword is stored hashed. prepare runs before the rowset is
 * saved and records the stamp positions for stampFields. On changed rows it restores the stamp and
 * password columns to their originals. It then sets the modified rows' stamps and holds back
 * changed passwords. writeWithheld writes those passwords after the save, through the same
 * connection.
 */
#include "ServerSetColumns.h"

#include "core/data/SqlSupport.h"

#include "core/app/passwords/PasswordHash.h"
#include "core/data/RecordStamp.h"
#include "core/schema/Schema.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tess {

ServerSetColumns::ServerSetColumns(QSqlDatabase db, const CurrentUserRow &user, QDateTime now)
    : m_db(std::move(db)), m_user(user), m_now(now)
{
    const QTime t = m_now.time();
    // Drops milliseconds, so each row stamped by this object gets the same whole-second time.
    m_now.setTime(QTime(t.hour(), t.minute(), t.second()));
    // ISO text, as the gateway binds dates on both engines; one for all rows.
    m_nowText = Schema::sqliteDateTime(m_now);
}

QVariant ServerSetColumns::userRecordFor(const QString &table, const QVariant &sent, bool newRow) const
{
    // Calendar rows always take the writing user, whatever was sent.
    if (table == QLatin1String("Calendar"))
        return m_user.userKey;
    bool ok = false;
    const qint64 v = sent.toLongLong(&ok);
    if (ok && !sent.isNull()) {
        // A temporary stamp sent with a new row is kept.
        if (newRow && RecordStamp::isTemporaryStamp(v))
            return int(v);
        // An explicit 0 on Person or Company is kept, for new and modified rows alike.
        if (v == 0 && (table == QLatin1String("Person") || table == QLatin1String("Company")))
            return 0;
    }
    return m_user.userKey;
}

void ServerSetColumns::prepare(WriteTarget &target, Recordset &rs)
{
    m_withheld.clear();
    m_stamps.clear();
    const QString &table = target.table();
    const int userRecord = target.addColumn(rs, QStringLiteral("UserRecord"));
    const int timeRecord = target.addColumn(rs, QStringLiteral("TimeRecord"));
    // -1 when the table has no such column.
    const int password = target.field(QStringLiteral("UPassword")); // users only: the schema has it nowhere else
    const int key = target.keyField();
    for (int c : {userRecord, timeRecord}) {
        if (c >= 0)
            m_stamps << c;
    }
    for (Recordset::Row &r : rs.rows()) {
        auto hashOf = [&](int c) -> QVariant {
            const QString sent = r.values[c].toString();
            // An empty password becomes null, never the hash of empty text.
            return sent.isEmpty() ? QVariant() : QVariant(PasswordHash::hash(sent));
        };
        if (r.state == RowState::New) {
            if (userRecord >= 0)
                r.values[userRecord] = userRecordFor(table, r.values[userRecord], true);
            if (timeRecord >= 0)
                r.values[timeRecord] = m_now;
            if (password >= 0)
                r.values[password] = hashOf(password);
            continue;
        }
        if (r.state == RowState::Unchanged)
            continue;
        // Without an original, the sent values serve as one, so the key and the restored columns
        // come from them.
        if (r.original.isEmpty())
            r.original = r.values;
        const bool modified = r.state == RowState::Modified;
        // Taken before the restore below, from the value the client sent.
        const QVariant author = modified && userRecord >= 0 ? userRecordFor(table, r.values[userRecord], false) : QVariant();
        Withheld w;
        w.key = r.original[key];
        // Withheld only when non-empty and different from the stored text; an emptied password
        // keeps the old one.
        if (modified && password >= 0 && !r.values[password].toString().isEmpty()
            && r.values[password].toString() != r.original[password].toString()) {
            w.columns << QStringLiteral("UPassword");
            w.values << hashOf(password);
        }
        for (int c : {userRecord, timeRecord, password}) {
            if (c >= 0)
                r.values[c] = r.original[c];
        }
        // The stamps go with the row's own UPDATE (stampFields()).
        if (modified) {
            if (userRecord >= 0)
                r.values[userRecord] = author;
            if (timeRecord >= 0)
                r.values[timeRecord] = m_nowText;
        }
        if (!w.columns.isEmpty())
            m_withheld.push_back(std::move(w));
    }
}

DataStatus ServerSetColumns::writeWithheld(const WriteTarget &target)
{
    for (const Withheld &w : m_withheld) {
        QStringList sets;
        for (const QString &c : w.columns)
            sets << c + QStringLiteral(" = ?");
        QSqlQuery q(m_db);
        // Names from the schema only; values bound.
        q.prepare(QStringLiteral("update %1 set %2 where %3 = ?")
                      .arg(target.table(), sets.join(QStringLiteral(", ")), Schema::keyColumn(target.table())));
        for (const QVariant &v : w.values)
            q.addBindValue(v);
        q.addBindValue(w.key);
        if (!q.exec())
            return statusFromError(q.lastError(), DataErrorCode::CommandFailed);
        // No row updated (the key is gone) is reported as an update conflict.
        if (q.numRowsAffected() == 0)
            return updateConflict();
    }
    return DataStatus::success();
}

} // namespace tess
