#pragma once

#include "GroupMode.h"
#include "ListKind.h"

#include "core/live/ChangeEntry.h"

#include <QSet>
#include <QStringList>
#include <QVector>

namespace tess {

// What other programs' writes mean for one open list, gathered until the
// list may show them: the records to read again by key, or the node as a
// whole (a change of many rows, of a table the list sums or names its
// groups from, or of more records than is worth reading one by one), and
// whether the tree's groups must be built again.
class PendingListChanges
{
public:
    // Beyond this many records in one go the node is read again as a whole.
    static constexpr int MaxKeyedRows = 200;

    // The tables that matter to a list of `info` grouped by `mode`
    // (`treeMode`: the table its tree is read from).
    struct Tables {
        QString rows;          // the records shown, by key
        QStringList wholeNode; // summed, group and type tables
        QStringList tree;      // what the tree's nodes are read from
    };
    static Tables tablesOf(const ListKindInfo &info, GroupMode mode, const QString &treeMode);

    void take(const ChangeEntries &entries, const Tables &tables);

    bool isEmpty() const { return !m_wholeNode && !m_tree && m_keys.isEmpty(); }
    bool tree() const { return m_tree; }
    bool wholeNode() const { return m_wholeNode; }
    QVector<qint64> keys() const { return QVector<qint64>(m_keys.cbegin(), m_keys.cend()); }
    void clear();

private:
    QSet<qint64> m_keys;
    bool m_wholeNode = false;
    bool m_tree = false;
};

} // namespace tess
