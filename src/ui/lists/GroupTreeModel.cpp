/*
 * Exposes a GroupTree as a one-column Qt tree model. Each QModelIndex carries its node's index in
 * m_tree as its internal id, so index(), parent(), rowCount() and data() go straight to tree
 * nodes. Node 0 is the single top-level row. Lazy nodes claim children until addNodes() supplies
 * them. A list record dropped onto a node only emits recordDropped, and the window does the rest.
 */
#include "GroupTreeModel.h"

#include "ListTableModel.h"

#include "core/reports/WindowsColor.h"

#include <QBrush>
#include <QFont>
#include <QMimeData>

namespace tess {

GroupTreeModel::GroupTreeModel(QObject *parent) : QAbstractItemModel(parent) {}

void GroupTreeModel::reset(const QVector<NodeDescription> &nodes)
{
    // Views must drop all old indexes, because their internal ids are node numbers of the cleared
    // tree.
    beginResetModel();
    m_tree.clear();
    m_tree.addAll(nodes);
    endResetModel();
}

void GroupTreeModel::addNodes(const QString &loadedKey, const QVector<NodeDescription> &nodes)
{
    const int loaded = m_tree.indexOf(loadedKey);
    // Once the lazy flag is cleared, hasChildren depends only on real children; dataChanged tells
    // views the node changed.
    if (loaded >= 0 && m_tree.node(loaded).lazy != LazyChildren::None) {
        m_tree.node(loaded).lazy = LazyChildren::None;
        const QModelIndex idx = indexOfNode(loaded);
        emit dataChanged(idx, idx);
    }
    // Consecutive nodes under one parent go in as one insertion.
    int i = 0;
    while (i < nodes.size()) {
        const int parent = m_tree.indexOf(nodes[i].parentKey);
        // Nodes whose parent is unknown, or whose key is already in the tree, are skipped one at a
        // time, so loading the same category twice adds nothing.
        if (parent < 0 || m_tree.contains(nodes[i].key)) {
            ++i;
            continue;
        }
        int j = i + 1;
        // Example: A and B under P, then C under Q, give one insertion of 2 rows under P and then
        // one of 1 row under Q.
        while (j < nodes.size() && nodes[j].parentKey == nodes[i].parentKey && !m_tree.contains(nodes[j].key))
            ++j;
        // The announced rows first to first+count-1 follow the parent's existing children; add()
        // has to append them there in this order for the views to stay right.
        const int first = int(m_tree.node(parent).children.size());
        beginInsertRows(indexOfNode(parent), first, first + (j - i) - 1);
        for (int k = i; k < j; ++k)
            m_tree.add(nodes[k]);
        endInsertRows();
        i = j;
    }
}

void GroupTreeModel::setColor(const QString &key, int windowsColor)
{
    const int n = m_tree.indexOf(key);
    if (n < 0)
        return;
    m_tree.node(n).color = windowsColor;
    const QModelIndex idx = indexOfNode(n);
    emit dataChanged(idx, idx);
}

int GroupTreeModel::nodeOf(const QModelIndex &index) const
{
    // The internal id is the node's index in m_tree; an invalid index, the view's hidden root,
    // maps to -1.
    return index.isValid() ? int(index.internalId()) : -1;
}

QModelIndex GroupTreeModel::indexOfNode(int node) const
{
    if (node < 0 || node >= m_tree.count())
        return {};
    // The node's stored row is its position among its parent's children.
    return createIndex(m_tree.node(node).row, 0, quintptr(node));
}

QModelIndex GroupTreeModel::indexOfKey(const QString &key) const { return indexOfNode(m_tree.indexOf(key)); }

QString GroupTreeModel::keyOf(const QModelIndex &index) const
{
    const int n = nodeOf(index);
    return n >= 0 ? m_tree.node(n).key : QString();
}

QString GroupTreeModel::captionOf(const QString &key) const
{
    const int n = m_tree.indexOf(key);
    return n >= 0 ? m_tree.node(n).caption : QString();
}

bool GroupTreeModel::isWaitingForChildren(const QString &key) const
{
    const int n = m_tree.indexOf(key);
    return n >= 0 && m_tree.node(n).lazy != LazyChildren::None;
}

QModelIndex GroupTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return row == 0 && !m_tree.isEmpty() ? createIndex(0, 0, quintptr(0)) : QModelIndex();
    const int p = nodeOf(parent);
    const auto &children = m_tree.node(p).children;
    if (row >= children.size())
        return {};
    return createIndex(row, 0, quintptr(children[row]));
}

QModelIndex GroupTreeModel::parent(const QModelIndex &child) const
{
    const int n = nodeOf(child);
    if (n < 0)
        return {};
    return indexOfNode(m_tree.node(n).parent);
}

int GroupTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return m_tree.isEmpty() ? 0 : 1;
    if (parent.column() != 0)
        return 0;
    return int(m_tree.node(nodeOf(parent)).children.size());
}

int GroupTreeModel::columnCount(const QModelIndex &) const { return 1; }

bool GroupTreeModel::hasChildren(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return !m_tree.isEmpty();
    const GroupTree::Node &n = m_tree.node(nodeOf(parent));
    // A lazy node reports children before any are loaded, so the view shows an expand mark that
    // leads the window to load them.
    return !n.children.isEmpty() || n.lazy != LazyChildren::None;
}

QVariant GroupTreeModel::data(const QModelIndex &index, int role) const
{
    const int n = nodeOf(index);
    if (n < 0)
        return {};
    const GroupTree::Node &node = m_tree.node(n);
    switch (role) {
    case Qt::DisplayRole:
        return node.caption;
    case KeyRole:
        return node.key;
    case Qt::FontRole:
        if (node.bold) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::ForegroundRole:
        // A negative color means none set, so the view's default foreground is used.
        return node.color >= 0 ? QVariant(QBrush(colorFromWindows(node.color))) : QVariant();
    default:
        return {};
    }
}

Qt::ItemFlags GroupTreeModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractItemModel::flags(index);
    // Drops are accepted only onto actual nodes, never onto the hidden root.
    if (m_dropEnabled && index.isValid())
        f |= Qt::ItemIsDropEnabled;
    return f;
}

QStringList GroupTreeModel::mimeTypes() const { return {QString::fromLatin1(ListTableModel::RecordMimeType)}; }

bool GroupTreeModel::canDropMimeData(const QMimeData *data, Qt::DropAction, int, int, const QModelIndex &parent) const
{
    return m_dropEnabled && parent.isValid() && data
        && data->hasFormat(QString::fromLatin1(ListTableModel::RecordMimeType));
}

bool GroupTreeModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                  const QModelIndex &parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    const qint64 key = data->data(QString::fromLatin1(ListTableModel::RecordMimeType)).toLongLong();
    // The payload is the record key as text; a payload that is not a number gives key 0.
    emit recordDropped(key, keyOf(parent));
    // The move is done by the window; nothing to remove from the source.
    return false;
}

} // namespace tess
