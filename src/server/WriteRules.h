#pragma once

#include "CurrentUserRow.h"
#include "WriteTarget.h"

#include "core/data/DataError.h"
#include "core/data/Recordset.h"

#include <QSqlDatabase>

namespace tess {

class DataGateway;

// What a user may write, checked against the database as it is inside the
// transaction that writes: the user's rights on the table, the authorship
// of calendar events (another user's event is read-only, administrators
// excepted), and the delete rules of the record commands (nothing a rule
// protects is deleted: a project with tasks, a person with work...).
class WriteRules
{
public:
    WriteRules(DataGateway &writer, const CurrentUserRow &user);

    // Empty status when every pending row of `rs` may be written; else the
    // refusal (403) or the failure of a check (a check that cannot run
    // never lets a write through).
    DataStatus check(const WriteTarget &target, const Recordset &rs);
    // After the rows of `target` were written (inside the same unit of
    // work): the rows `written` as now stored meet their kind's record
    // rules (a task's dates in order, no project or company its own
    // ancestor). Checked on what is stored, so rows of one batch that
    // only together break a rule are refused as well.
    DataStatus checkStored(const WriteTarget &target, const QList<qint64> &written);

private:
    DataStatus checkRights(const WriteTarget &target);
    DataStatus checkEvent(const WriteTarget &target, const Recordset &rs);
    DataStatus checkParticipants(const WriteTarget &target, const Recordset &rs);
    DataStatus checkDeleteRules(const WriteTarget &target, const Recordset &rs);
    // The author (UserRecord) of a calendar event; null when it is gone.
    QVariant eventAuthor(const QVariant &eventKey, DataStatus *status);
    bool ownsEvent(const QVariant &eventKey, DataStatus *status);

    DataGateway &m_writer;
    QSqlDatabase m_db;
    const CurrentUserRow &m_user;
};

} // namespace tess
