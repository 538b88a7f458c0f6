/*
 * Reads the ChangeLog table with plain SQL: one page of rows after a given Seq, and the smallest
 * and largest Seq. Each reader first sets the optional status to success. On a failed query it
 * overwrites the status with the driver's error text and returns an empty list or 0.
 */
#include "ChangeLogTable.h"

#include "core/schema/ChangeLogSchema.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tess::ChangeLogTable {

namespace {

void report(DataStatus *status, const QSqlQuery &q)
{
    if (status)
        *status = DataStatus::failure(-1, QStringLiteral("The change log cannot be read: %1").arg(q.lastError().text()));
}

QDateTime when(const QVariant &v)
{
    // ChangedAt may come back as a QDateTime or as text; text must match "yyyy-MM-dd HH:mm:ss", or
    // the result is an invalid QDateTime.
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    return QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

DataStatus ensure(QSqlDatabase &db) { return ChangeLogSchema::ensure(db); }

ChangeEntries readAfter(QSqlDatabase &db, qint64 afterSeq, int limit, DataStatus *status)
{
    if (status)
        *status = DataStatus::success();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT Seq, TableName, RecordKey, ChangeKind, UserName, Origin, ChangedAt "
                             "FROM ChangeLog WHERE Seq > ? ORDER BY Seq LIMIT ?"));
    q.addBindValue(afterSeq);
    q.addBindValue(limit);
    ChangeEntries out;
    if (!q.exec()) {
        report(status, q);
        return out;
    }
    while (q.next()) {
        ChangeEntry e;
        e.seq = q.value(0).toLongLong();
        e.table = q.value(1).toString();
        e.key = q.value(2).toLongLong();
        const int kind = q.value(3).toInt();
        // Stored 1 maps to Insert and 3 to Delete; any other number, including a NULL read as 0,
        // becomes Update.
        e.kind = kind == 1 ? ChangeKind::Insert : kind == 3 ? ChangeKind::Delete : ChangeKind::Update;
        e.user = q.value(4).toString();
        e.origin = q.value(5).toString();
        e.at = when(q.value(6));
        out.append(e);
    }
    return out;
}

namespace {
qint64 seqBound(QSqlDatabase &db, const QString &sql, DataStatus *status)
{
    if (status)
        *status = DataStatus::success();
    QSqlQuery q(db);
    // On an empty table, min and max still return one NULL row, which converts to 0. So 0 stands
    // for both "empty" and "failed", and only `status` tells them apart.
    if (!q.exec(sql) || !q.next()) {
        report(status, q);
        return 0;
    }
    return q.value(0).toLongLong();
}
} // namespace

qint64 firstSeq(QSqlDatabase &db, DataStatus *status)
{
    return seqBound(db, QStringLiteral("SELECT min(Seq) FROM ChangeLog"), status);
}

qint64 lastSeq(QSqlDatabase &db, DataStatus *status)
{
    return seqBound(db, QStringLiteral("SELECT max(Seq) FROM ChangeLog"), status);
}

} // namespace tess::ChangeLogTable
