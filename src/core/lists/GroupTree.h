#pragma once

#include <QHash>
#include <QString>
#include <QVector>

namespace tess {

// What a node still has to load when it is expanded.
enum class LazyChildren { None, CategoryRecords, MonthDays };

// A node to add: its parent's key (empty for the root) and its look.
struct NodeDescription {
    QString parentKey;
    QString key;
    QString caption;
    bool bold = false;
    int color = -1; // Windows colour value; -1 the default text colour
    LazyChildren lazy = LazyChildren::None;
};

// The nodes of a list's group tree, by index, with a key lookup. Nodes
// are only added (the tree is rebuilt as a whole), so indices stay valid
// until clear().
class GroupTree
{
public:
    struct Node {
        QString key;
        QString caption;
        int parent = -1;
        int row = 0; // place among the parent's children
        QVector<int> children;
        bool bold = false;
        int color = -1;
        LazyChildren lazy = LazyChildren::None;
    };

    void clear();
    int count() const { return int(m_nodes.size()); }
    bool isEmpty() const { return m_nodes.isEmpty(); }
    const Node &node(int index) const { return m_nodes[index]; }
    Node &node(int index) { return m_nodes[index]; }
    int indexOf(const QString &key) const { return m_byKey.value(key, -1); }
    bool contains(const QString &key) const { return m_byKey.contains(key); }

    // Adds the node; returns its index, or -1 when its key is taken or its
    // parent is missing (a non-empty parentKey that is not in the tree).
    int add(const NodeDescription &node);
    // Adds in order; returns the number added.
    int addAll(const QVector<NodeDescription> &nodes);

    // The key of the nearest ancestor (the node itself included) whose key
    // is a category key, searched through at most 100 levels; "" if none.
    QString nearestCategoryAncestor(const QString &key) const;
    // The keys from the root down to the node.
    QStringList path(const QString &key) const;

private:
    QVector<Node> m_nodes;
    QHash<QString, int> m_byKey;
};

} // namespace tess
