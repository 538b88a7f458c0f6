/*
 * Gathers change entries into what a list must redo: the keys of rows to re-read, a whole-node
 * reload, or a tree rebuild. tablesOf decides which tables lead to which outcome for a kind and
 * its tree mode. take adds entries to this state, which builds up over calls until clear resets
 * it.
 */
#include "PendingListChanges.h"

#include "core/records/RecordKind.h"

#include <algorithm>

namespace tess {

namespace {

bool sameTable(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool anyTable(const QStringList &tables, const QString &table)
{
    return std::any_of(tables.cbegin(), tables.cend(), [&](const QString &t) { return sameTable(t, table); });
}

QStringList treeTables(GroupMode mode, const QString &treeMode)
{
    switch (mode) {
    case GroupMode::Categories:
    case GroupMode::Types:
        return {treeMode};
    case GroupMode::Companies:
    case GroupMode::Projects:
    case GroupMode::Persons:
        // Tree mode "Company" watches both Company and CompanyGroup.
        return {treeMode, treeMode + QStringLiteral("Group")};
    default:
        return {};
    }
}

} // namespace

PendingListChanges::Tables PendingListChanges::tablesOf(const ListKindInfo &info, GroupMode mode, const QString &treeMode)
{
    const RecordKindInfo &kind = recordKindInfo(info.kind);
    Tables t;
    t.rows = info.table;
    t.wholeNode = info.childTables;
    // The kind's group and type tables also lead to a whole-node reload; empty table names are
    // skipped.
    for (const QString &table : {kind.groupTable, kind.typeTable})
        if (!table.isEmpty())
            t.wholeNode << table;
    t.tree = treeTables(mode, treeMode);
    return t;
}

void PendingListChanges::take(const ChangeEntries &entries, const Tables &tables)
{
    for (const ChangeEntry &e : entries) {
        // The tree and row checks are independent, so one entry can set both.
        if (anyTable(tables.tree, e.table))
            m_tree = true;
        if (sameTable(e.table, tables.rows)) {
            // An entry covering many rows cannot be re-read by key, so the whole node reloads.
            if (e.manyRows())
                m_wholeNode = true;
            else
                m_keys.insert(e.key);
        } else if (anyTable(tables.wholeNode, e.table)) {
            m_wholeNode = true; // sums and group names in the rows
        }
    }
    // Past MaxKeyedRows keys a whole reload is chosen; the collected keys stay until clear.
    if (m_keys.size() > MaxKeyedRows)
        m_wholeNode = true;
}

void PendingListChanges::clear()
{
    m_keys.clear();
    m_wholeNode = false;
    m_tree = false;
}

} // namespace tess
