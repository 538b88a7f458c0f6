#pragma once

#include <QStyledItemDelegate>

namespace tess {

class TaskPredecessorsPage;

// The cell editors of the predecessors grid: the predecessor's name with
// its "..." and delete buttons, the drop-down list of link types, and the
// lag box with its spinner. Every change goes through the page, which
// checks it and marks the editor changed.
class PredecessorDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit PredecessorDelegate(TaskPredecessorsPage *page);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    TaskPredecessorsPage *m_page;
};

} // namespace tess
