/*
 * Connects EditGridModel to CellEditor. createEditor picks the editor from the column's data value
 * through cellEditorKind. setEditorData loads the cell text or date into it, and setModelData
 * writes it back through the model's setData. updateEditorGeometry lets the editor place itself in
 * the cell with the configured inset. eventFilter passes every event through, so the base delegate
 * never commits or closes an editor on keys or focus-out.
 */
#include "EditGridDelegate.h"

#include "CellEditor.h"
#include "EditGridModel.h"

#include "core/reports/CellDate.h"

namespace tess {

EditGridDelegate::EditGridDelegate(EditGridModel *model, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
{
}

QWidget *EditGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    // A NoCellEditor column gets no editor at all.
    const CellEditorKind kind = cellEditorKind(m_model->columnData(index.column()));
    if (kind == NoCellEditor)
        return nullptr;
    // Delete only makes sense on rows that hold a record: a key in column 0
    // (0 is no record: the blank row of an empty result shows it).
    const QString key = m_model->text(index.row() + 1, 0).trimmed();
    const bool rowHasKey = !key.isEmpty() && key != QLatin1String("0");
    auto *editor = new CellEditor(kind, kind == PickerCell && rowHasKey, parent);
    editor->setFont(option.font);
    editor->setCaption(m_model->text(0, index.column()));
    return editor;
}

void EditGridDelegate::setEditorData(QWidget *widget, const QModelIndex &index) const
{
    auto *editor = qobject_cast<CellEditor *>(widget);
    if (!editor)
        return;
    const QString text = index.data(Qt::EditRole).toString();
    if (editor->hasTextBox())
        editor->setText(text);
    if (editor->hasDatePicker()) {
        const QDate date = cellDate(text);
        // When cellDate gives no valid date, the picker starts on today.
        editor->setDate(date.isValid() ? date : QDate::currentDate());
    }
}

void EditGridDelegate::setModelData(QWidget *widget, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *editor = qobject_cast<CellEditor *>(widget);
    if (!editor)
        return;
    // An editor with both a text box and a date picker writes the box's text; the date is written
    // only when there is no box.
    if (editor->hasTextBox())
        model->setData(index, editor->text());
    else if (editor->hasDatePicker())
        model->setData(index, cellDateText(editor->date()));
}

void EditGridDelegate::updateEditorGeometry(QWidget *widget, const QStyleOptionViewItem &option,
                                            const QModelIndex &) const
{
    if (auto *editor = qobject_cast<CellEditor *>(widget))
        editor->placeInCell(option.rect, m_inset);
}

bool EditGridDelegate::eventFilter(QObject *, QEvent *)
{
    return false;
}

} // namespace tess
