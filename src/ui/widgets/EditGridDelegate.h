#pragma once

#include <QStyledItemDelegate>

namespace tess {

class EditGridModel;

// Creates the editor of a cell from its column's editor kind and moves
// values between editor and model. Keys and focus are the editor's and the
// grid's business, so the usual delegate key handling is switched off.
class EditGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    EditGridDelegate(EditGridModel *model, QObject *parent);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

    // The inset of text boxes inside their cell, in pixels (10 twips).
    void setInset(int pixels) { m_inset = pixels; }

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    EditGridModel *m_model;
    int m_inset = 1;
};

} // namespace tess
