#pragma once

#include "CurrentUserRow.h"
#include "WriteTarget.h"

#include "core/data/DataError.h"
#include "core/data/Recordset.h"

#include <QDateTime>
#include <QSqlDatabase>

#include <vector>

namespace tess {

// The columns whose values the server decides, whatever the client sent:
// the record stamps (UserRecord: who saved, TimeRecord: when) and the
// password hash of users.
//
// New rows get the values in their INSERT. Changed rows get the stamps in
// their own UPDATE, out of the conflict check (they are not the user's
// edits: see stampFields()); a new password is written by key right after,
// in the same transaction.
//
// UserRecord is the saving user's key, except: a temporary stamp on a new
// row (the insert protocol finds the row by it) and 0 on person and company
// (what they keep once their key is known). A calendar event's UserRecord
// is its author, on which the event's rights hang: always the saving user.
// UPassword is always stored as a hash of what was sent; an empty value
// keeps the stored password.
class ServerSetColumns
{
public:
    ServerSetColumns(QSqlDatabase db, const CurrentUserRow &user, QDateTime now);

    // Before the save: sets the values of new rows and the stamps of
    // changed rows, withholds the password of changed rows and every value
    // of deleted rows. Adds the stamp columns the table has and the rowset
    // lacks.
    void prepare(WriteTarget &target, Recordset &rs);
    // The stamp fields the save writes on every changed row and never
    // compares (DataGateway::saveRecordset with stamps).
    const QVector<int> &stampFields() const { return m_stamps; }
    // After the save, same transaction: the withheld values of changed rows.
    // A row that is gone is an update conflict.
    DataStatus writeWithheld(const WriteTarget &target);

private:
    struct Withheld {
        QVariant key;
        QStringList columns;
        QVector<QVariant> values;
    };
    QVariant userRecordFor(const QString &table, const QVariant &sent, bool newRow) const;

    QSqlDatabase m_db;
    const CurrentUserRow &m_user;
    QDateTime m_now;
    QVariant m_nowText; // m_now as changed rows store it
    std::vector<Withheld> m_withheld;
    QVector<int> m_stamps;
};

} // namespace tess
