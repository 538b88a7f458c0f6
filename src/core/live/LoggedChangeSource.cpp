#include "LoggedChangeSource.h"

#include "ChangeLogTable.h"

namespace tess {

bool LoggedChangeSource::catchUp(QSqlDatabase &db, QString *error)
{
    constexpr int batch = 500;
    for (;;) {
        DataStatus status;
        const ChangeEntries rows = ChangeLogTable::readAfter(db, m_last, batch, &status);
        if (!status) {
            *error = status.description;
            return false;
        }
        if (rows.isEmpty())
            return true;
        m_last = rows.last().seq;
        emit arrived(rows);
        if (rows.size() < batch)
            return true;
    }
}

} // namespace tess
