/*
 * Builds a "many rows changed" entry for each schema table, and picks a record's latest non-insert
 * change out of a batch.
 */
#include "ChangeEntry.h"


#include "core/schema/Schema.h"

namespace tess {

ChangeEntries everythingChanged()
{
    ChangeEntries all;
    const QStringList tables = Schema::tableNames();
    all.reserve(tables.size());
    for (const QString &table : tables) {
        ChangeEntry e;
        e.table = table;
        // Key 0 makes manyRows() true for this entry.
        e.key = 0;
        e.kind = ChangeKind::Update;
        all.append(e);
    }
    return all;
}

const ChangeEntry *lastChangeOfRecord(const ChangeEntries &entries, const QString &table, qint64 key)
{
    const ChangeEntry *last = nullptr;
    // A later match overwrites `last`, so the result is the last match in vector order. Table
    // names compare case-insensitively, so "task" matches "Task".
    for (const ChangeEntry &e : entries)
        if (e.key == key && e.kind != ChangeKind::Insert && e.table.compare(table, Qt::CaseInsensitive) == 0)
            last = &e;
    return last;
}

} // namespace tess
