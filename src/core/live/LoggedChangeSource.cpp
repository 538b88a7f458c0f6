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
        // Numbers skipped by rolled-back writes leave holes too; only a log
        // trimmed past the last row read has lost news.
        if (rows.first().seq > m_last + 1 && m_last > 0 && ChangeLogTable::firstSeq(db) > m_last + 1)
            emit arrived(everythingChanged());
        m_last = rows.last().seq;
        emit arrived(rows);
        if (rows.size() < batch)
            return true;
    }
}

} // namespace tess
