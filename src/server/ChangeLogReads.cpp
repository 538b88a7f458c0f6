/*
 * Reads the ChangeLog table through the given connection. readAfter returns up to limit entries
 * with a sequence above afterSeq, in ascending sequence order, and lastSeq returns the highest
 * sequence. Both give nullopt when a query cannot be prepared or run.
 */
#include "ChangeLogReads.h"

#include <QSqlQuery>

namespace tess {

std::optional<ChangeEntries> ChangeLogReads::readAfter(QSqlDatabase db, qint64 afterSeq, int limit)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The limit is written into the text rather than bound, while afterSeq goes through the
    // placeholder.
    if (!q.prepare(QStringLiteral("select Seq, TableName, RecordKey, ChangeKind, UserName, Origin, ChangedAt "
                                  "from ChangeLog where Seq > ? order by Seq limit %1")
                       .arg(limit)))
        return std::nullopt;
    q.addBindValue(afterSeq);
    if (!q.exec())
        return std::nullopt;
    ChangeEntries entries;
    while (q.next()) {
        ChangeEntry e;
        e.seq = q.value(0).toLongLong();
        e.table = q.value(1).toString();
        e.key = q.value(2).toLongLong();
        const int kind = q.value(3).toInt();
        // A kind outside 1 to 3, such as 0 or 7, is read as Update.
        e.kind = kind >= 1 && kind <= 3 ? ChangeKind(kind) : ChangeKind::Update;
        e.user = q.value(4).toString();
        e.origin = q.value(5).toString();
        e.at = q.value(6).toDateTime();
        entries.append(e);
    }
    return entries;
}

std::optional<qint64> ChangeLogReads::lastSeq(QSqlDatabase db)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("select max(Seq) from ChangeLog")) || !q.next())
        return std::nullopt;
    // On an empty table max(Seq) is NULL, which reads as 0.
    return q.value(0).toLongLong();
}

} // namespace tess
