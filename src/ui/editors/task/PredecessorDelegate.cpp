/*
 * Supplies the custom cell editors of the predecessors grid. createEditor builds a label with
 * delete and "..." buttons for the name column, a combo of the page's type texts for the type
 * column, and a line edit with + and - buttons for the lag column; other columns get the default
 * editor. The buttons and the combo call the page at once, using the row captured when the editor
 * was made, while setEditorData and setModelData fill and commit the combo and lag box through the
 * same page methods. The name column takes nothing from the model and writes nothing back.
 */
#include "PredecessorDelegate.h"

#include "TaskPredecessorsPage.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>

namespace tess {

namespace {

QToolButton *button(const QString &name, const QString &text, const QString &tip, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    // With no focus policy, a click on one of these buttons leaves keyboard focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

PredecessorDelegate::PredecessorDelegate(TaskPredecessorsPage *page) : QStyledItemDelegate(page), m_page(page) {}

QWidget *PredecessorDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                           const QModelIndex &index) const
{
    const int row = index.row();
    switch (index.column()) {
    case TaskPredecessorsPage::PredName: {
        auto *box = new QWidget(parent);
        box->setObjectName(QStringLiteral("PredNameCell"));
        // The cell widget paints its own background so the grid's text beneath does not show
        // through the label.
        box->setAutoFillBackground(true);
        auto *layout = new QHBoxLayout(box);
        layout->setContentsMargins(2, 0, 0, 0);
        layout->setSpacing(0);
        auto *name = new QLabel(index.data().toString(), box);
        layout->addWidget(name, 1);
        // The delete button appears only when the row already has a predecessor key; a row with an
        // empty key gets just the "..." button.
        if (!index.siblingAtColumn(TaskPredecessorsPage::PredKey).data().toString().isEmpty()) {
            QToolButton *del = button(QStringLiteral("cmdPredDelete"), QStringLiteral("x"), QStringLiteral("Delete"), box);
            // The row index is fixed when the editor is created, so the button acts on that row
            // number.
            connect(del, &QToolButton::clicked, m_page, [this, row] { m_page->removeRow(row); });
            layout->addWidget(del);
        }
        QToolButton *pick = button(QStringLiteral("cmdPredPick"), QStringLiteral("..."), QStringLiteral("Choose task"), box);
        connect(pick, &QToolButton::clicked, m_page, [this, row] { m_page->pickFor(row); });
        layout->addWidget(pick);
        return box;
    }
    case TaskPredecessorsPage::TypeText: {
        auto *combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("cmbPredType"));
        combo->setAccessibleName(QStringLiteral("Type"));
        combo->addItems(m_page->typeTexts());
        // Choosing an entry sets the type straight away by its index in the page's type texts,
        // before the editor is closed.
        connect(combo, &QComboBox::activated, m_page, [this, row](int i) { m_page->setType(row, i); });
        return combo;
    }
    case TaskPredecessorsPage::Lag: {
        auto *box = new QWidget(parent);
        box->setObjectName(QStringLiteral("LagCell"));
        auto *layout = new QHBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto *edit = new QLineEdit(box);
        edit->setObjectName(QStringLiteral("txtLag"));
        edit->setAccessibleName(QStringLiteral("Lag"));
        layout->addWidget(edit, 1);
        QToolButton *up = button(QStringLiteral("cmdLagUp"), QStringLiteral("+"), QStringLiteral("Lag up"), box);
        QToolButton *down = button(QStringLiteral("cmdLagDown"), QStringLiteral("-"), QStringLiteral("Lag down"), box);
        layout->addWidget(up);
        layout->addWidget(down);
        // The typed text is stored first so the step applies to it, not to the last committed
        // value; the grid's lag cell is then read back so the box shows the stepped and checked
        // result.
        connect(up, &QToolButton::clicked, m_page, [this, row, edit] {
            m_page->setLag(row, edit->text());
            m_page->stepLag(row, 1);
            edit->setText(m_page->grid()->item(row, TaskPredecessorsPage::Lag)->text());
        });
        connect(down, &QToolButton::clicked, m_page, [this, row, edit] {
            m_page->setLag(row, edit->text());
            m_page->stepLag(row, -1);
            edit->setText(m_page->grid()->item(row, TaskPredecessorsPage::Lag)->text());
        });
        // Focus given to the cell editor is passed to the line edit, so typing goes straight into
        // the lag.
        box->setFocusProxy(edit);
        return box;
    }
    default:
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
}

void PredecessorDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // findText gives -1 for text not in the list, which leaves the combo with no selection.
        combo->setCurrentIndex(combo->findText(index.data().toString()));
        return;
    }
    // The lag editor is recognised by its child's object name, not by column.
    if (auto *edit = editor->findChild<QLineEdit *>(QStringLiteral("txtLag"))) {
        edit->setText(index.data().toString());
        edit->selectAll();
        return;
    }
    // The name cell's label was filled from the data when it was created, so nothing is set here.
    if (index.column() != TaskPredecessorsPage::PredName)
        QStyledItemDelegate::setEditorData(editor, index);
}

void PredecessorDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // Type and lag are committed through the page rather than written to the model directly.
        m_page->setType(index.row(), combo->currentIndex());
        return;
    }
    if (auto *edit = editor->findChild<QLineEdit *>(QStringLiteral("txtLag"))) {
        m_page->setLag(index.row(), edit->text());
        return;
    }
    if (index.column() != TaskPredecessorsPage::PredName)
        QStyledItemDelegate::setModelData(editor, model, index);
}

} // namespace tess
