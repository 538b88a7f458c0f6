/*
 * Flattens group rows into tree order for lists and combo boxes. Each row gets a 1-based position
 * by case-insensitive name, and rows whose parent chain loops are found by rootedRows and put at
 * the top level. A depth-first walk then emits parents before children, each with a dotted
 * six-digit Ierarch path and an indented name. groupAndDescendants follows the same parent links
 * breadth-first.
 */
#include "GroupHierarchy.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace tess {

namespace {

// Rows whose parent chain reaches the top level without a loop.
QSet<int> rootedRows(const QVector<GroupRow> &rows, const QHash<int, int> &indexById)
{
    QSet<int> rooted;
    for (int i = 0; i < rows.size(); ++i) {
        QSet<int> seen;
        int at = i;
        // A chain that reaches a row already seen is a loop, so the row stays unrooted. A parent
        // of 0 or an unknown id ends the chain as rooted.
        bool ok = false;
        while (true) {
            if (seen.contains(at))
                break;
            seen.insert(at);
            const int parent = rows[at].parent;
            if (parent <= 0 || !indexById.contains(parent)) {
                ok = true;
                break;
            }
            at = indexById.value(parent);
        }
        if (ok)
            rooted.insert(i);
    }
    return rooted;
}

} // namespace

QVector<OrderedGroup> hierarchyOrder(const QVector<GroupRow> &rows)
{
    QVector<OrderedGroup> out;
    if (rows.isEmpty())
        return out;

    // Position by name, as the stored Ierarch numbering counts it.
    QVector<int> byName(rows.size());
    for (int i = 0; i < rows.size(); ++i)
        byName[i] = i;
    // stable_sort keeps names that are equal when case is ignored in input order, so their
    // positions do not vary between runs.
    std::stable_sort(byName.begin(), byName.end(), [&rows](int a, int b) {
        return QString::compare(rows[a].name, rows[b].name, Qt::CaseInsensitive) < 0;
    });
    QVector<int> position(rows.size());
    for (int i = 0; i < byName.size(); ++i)
        position[byName[i]] = i + 1;

    QHash<int, int> indexById;
    for (int i = 0; i < rows.size(); ++i)
        indexById.insert(rows[i].groupId, i);
    const QSet<int> rooted = rootedRows(rows, indexById);

    QHash<int, QVector<int>> children; // parent row index (-1 top) -> rows in name order
    for (int i : byName) {
        const GroupRow &r = rows[i];
        // Example: if A's parent is B and B's parent is A, then A, B and any row whose chain runs
        // into them are not rooted, and all go into the top list keyed -1.
        const bool top = !rooted.contains(i) || r.parent <= 0 || !indexById.contains(r.parent);
        children[top ? -1 : indexById.value(r.parent)] << i;
    }

    struct Frame {
        int row;
        int depth;
        QString ierarch;
    };
    QVector<Frame> stack;
    const QVector<int> &tops = children.value(-1);
    // Rows are pushed in reverse so the stack pops them in name order; the same is done for each
    // row's children.
    for (auto it = tops.crbegin(); it != tops.crend(); ++it)
        stack.push_back({*it, 0, QStringLiteral("%1").arg(position[*it], 6, 10, QLatin1Char('0'))});
    while (!stack.isEmpty()) {
        const Frame f = stack.takeLast();
        OrderedGroup g;
        g.groupId = rows[f.row].groupId;
        g.depth = f.depth;
        g.ierarch = f.ierarch;
        // The indent is one blank per six Ierarch characters. "000003.000001" has 13 characters,
        // giving two blanks and then "-" before the name.
        g.name = f.depth == 0 ? rows[f.row].name
                              : QString(int(f.ierarch.size()) / 6, QLatin1Char(' ')) + QLatin1Char('-') + rows[f.row].name;
        out << g;
        const QVector<int> &kids = children.value(f.row);
        for (auto it = kids.crbegin(); it != kids.crend(); ++it)
            stack.push_back({*it, f.depth + 1,
                             f.ierarch + QLatin1Char('.') + QStringLiteral("%1").arg(position[*it], 6, 10, QLatin1Char('0'))});
    }
    return out;
}

QVector<int> groupAndDescendants(const QVector<GroupRow> &rows, int groupId)
{
    QVector<int> result{groupId};
    // result grows while it is iterated; the contains check keeps a cycle from adding an id twice,
    // so the loop ends. Example: with 2 under 1 and 3 under 2, id 1 gives [1, 2, 3].
    for (int i = 0; i < result.size(); ++i) {
        for (const GroupRow &r : rows) {
            if (r.parent == result[i] && !result.contains(r.groupId))
                result << r.groupId;
        }
    }
    return result;
}

} // namespace tess
