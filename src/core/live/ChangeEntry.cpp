#include "ChangeEntry.h"

namespace tess {

const ChangeEntry *lastChangeOfRecord(const ChangeEntries &entries, const QString &table, qint64 key)
{
    const ChangeEntry *last = nullptr;
    for (const ChangeEntry &e : entries)
        if (e.key == key && e.kind != ChangeKind::Insert && e.table.compare(table, Qt::CaseInsensitive) == 0)
            last = &e;
    return last;
}

} // namespace tess
