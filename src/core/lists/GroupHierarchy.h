#pragma once

#include <QString>
#include <QVector>

namespace tess {

struct GroupRow {
    int groupId = 0;
    QString name;
    int parent = 0;
};

struct OrderedGroup {
    int groupId = 0;
    QString name;        // indented: blanks and "-" before sub-groups
    QString ierarch;     // "000003.000001": six digits per level
    int depth = 0;
};

// Orders group rows as a tree for lists and combo boxes: children follow
// their parent, siblings by name. A row whose parent is missing, is itself,
// or lies on a cycle is placed at the top level, so that no group vanishes.
QVector<OrderedGroup> hierarchyOrder(const QVector<GroupRow> &rows);

// The group and its sub-groups, which cannot become its parent.
QVector<int> groupAndDescendants(const QVector<GroupRow> &rows, int groupId);

} // namespace tess
