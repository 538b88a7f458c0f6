#pragma once

#include "core/lists/GroupTree.h"

#include <QAbstractItemModel>

namespace tess {

// The list window's group tree as a model over GroupTree. Nodes whose
// children come later (categories, months) report children before they
// are loaded; the window loads them when the node is expanded.
class GroupTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    static constexpr int KeyRole = Qt::UserRole + 1;

    explicit GroupTreeModel(QObject *parent = nullptr);

    const GroupTree &tree() const { return m_tree; }
    // Replaces the whole tree.
    void reset(const QVector<NodeDescription> &nodes);
    // Adds nodes under existing ones (a loaded category or month); the
    // node `loadedKey` no longer waits for children.
    void addNodes(const QString &loadedKey, const QVector<NodeDescription> &nodes);
    void setColor(const QString &key, int windowsColor);

    QModelIndex indexOfKey(const QString &key) const;
    QString keyOf(const QModelIndex &index) const;
    QString captionOf(const QString &key) const;
    bool isWaitingForChildren(const QString &key) const;

    // Accepts a dragged list row onto a node; the window decides what
    // happens (recordDropped).
    void setDropEnabled(bool on) { m_dropEnabled = on; }

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction | Qt::CopyAction; }
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

signals:
    void recordDropped(qint64 recordKey, const QString &nodeKey);

private:
    int nodeOf(const QModelIndex &index) const;
    QModelIndex indexOfNode(int node) const;

    GroupTree m_tree;
    bool m_dropEnabled = false;
};

} // namespace tess
