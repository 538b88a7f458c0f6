#include "GroupTree.h"

#include "NodeKey.h"

#include <QStringList>

namespace tess {

void GroupTree::clear()
{
    m_nodes.clear();
    m_byKey.clear();
}

int GroupTree::add(const NodeSpec &spec)
{
    if (spec.key.isEmpty() || m_byKey.contains(spec.key))
        return -1;
    int parent = -1;
    if (!spec.parentKey.isEmpty()) {
        parent = m_byKey.value(spec.parentKey, -1);
        if (parent < 0)
            return -1;
    }
    Node n;
    n.key = spec.key;
    n.caption = spec.caption;
    n.parent = parent;
    n.bold = spec.bold;
    n.color = spec.color;
    n.lazy = spec.lazy;
    n.row = parent >= 0 ? int(m_nodes[parent].children.size()) : 0;
    const int index = int(m_nodes.size());
    m_nodes.push_back(std::move(n));
    m_byKey.insert(spec.key, index);
    if (parent >= 0)
        m_nodes[parent].children.push_back(index);
    return index;
}

int GroupTree::addAll(const QVector<NodeSpec> &specs)
{
    int added = 0;
    for (const NodeSpec &s : specs)
        added += add(s) >= 0 ? 1 : 0;
    return added;
}

QString GroupTree::nearestCategoryAncestor(const QString &key) const
{
    int at = indexOf(key);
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
    for (int at = indexOf(key); at >= 0; at = m_nodes[at].parent)
        keys.prepend(m_nodes[at].key);
    return keys;
}

} // namespace tess
