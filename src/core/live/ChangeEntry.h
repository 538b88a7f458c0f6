#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVector>

namespace tess {

// What happened to a record. The numbers are stored in the change log.
enum class ChangeKind : int { Insert = 1, Update = 2, Delete = 3 };

// One row of the change log: a record some program wrote.
struct ChangeEntry {
    qint64 seq = 0;      // grows with every logged change
    QString table;       // the schema's spelling ("Task", "Person")
    qint64 key = 0;      // the row's key (PKey, GroupID); 0: many rows of the table at once
    ChangeKind kind = ChangeKind::Update;
    QString user;        // the name of the user whose program wrote; empty when not known
    QString origin;      // the writing program's LiveChanges::origin(); empty when not known
    QDateTime at;        // when, local time

    bool manyRows() const { return key == 0; }
};

using ChangeEntries = QVector<ChangeEntry>;

// News that any row of any table may have changed (one entry of many rows
// per table): what the open windows are told when the changes between two
// points were not heard (a new session, a log trimmed past the last row
// read), so that they read again what they show.
ChangeEntries everythingChanged();

// The last change or removal of record `key` of `table` among `entries`
// (an insert is news to nobody editing it); nullptr when none.
const ChangeEntry *lastChangeOfRecord(const ChangeEntries &entries, const QString &table, qint64 key);

} // namespace tess

Q_DECLARE_METATYPE(tess::ChangeEntry)
Q_DECLARE_METATYPE(tess::ChangeEntries)
