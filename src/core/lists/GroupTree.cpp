/*
 * Builds a list's group tree from node descriptions, parent before child, storing nodes in a flat
 * vector with a hash from key to index. Lookups by key go through the hash, and the upward walks
 * follow each node's parent index to the root.
 */
#include "GroupTree.h"

#include "NodeKey.h"

#include <QStringList>

namespace tess {

void GroupTree::clear()
{
    m_nodes.clear();
    m_byKey.clear();
}

int GroupTree::add(const NodeDescription &node)
{
    // Empty or duplicate keys are refused. A parent must already be present, so descriptions must
    // come top-down.
    if (node.key.isEmpty() || m_byKey.contains(node.key))
        return -1;
    int parent = -1;
    if (!node.parentKey.isEmpty()) {
        parent = m_byKey.value(node.parentKey, -1);
        if (parent < 0)
            return -1;
    }
    Node n;
    n.key = node.key;
    n.caption = node.caption;
    n.parent = parent;
    n.bold = node.bold;
    n.color = node.color;
    n.lazy = node.lazy;
    // row counts the siblings added before this node and is taken before the push; top-level nodes
    // all get row 0.
    n.row = parent >= 0 ? int(m_nodes[parent].children.size()) : 0;
    const int index = int(m_nodes.size());
    m_nodes.push_back(std::move(n));
    m_byKey.insert(node.key, index);
    if (parent >= 0)
        m_nodes[parent].children.push_back(index);
    return index;
}

int GroupTree::addAll(const QVector<NodeDescription> &nodes)
{
    int added = 0;
    for (const NodeDescription &s : nodes)
        added += add(s) >= 0 ? 1 : 0;
    return added;
}

QString GroupTree::nearestCategoryAncestor(const QString &key) const
{
    int at = indexOf(key);
    // A parent is always added before its child, so parent indices are lower; the 100-level cap
    // also bounds the walk.
    for (int level = 0; at >= 0 && level <= 100; ++level) {
        if (NodeKey::isCategory(m_nodes[at].key))
            return m_nodes[at].key;
        at = m_nodes[at].parent;
    }
    return {};
}

QStringList GroupTree::path(const QString &key) const
{
    QStringList keys;
    // An unknown key gives an empty list.
    for (int at = indexOf(key); at >= 0; at = m_nodes[at].parent)
        keys.prepend(m_nodes[at].key);
    return keys;
}

} // namespace tess
