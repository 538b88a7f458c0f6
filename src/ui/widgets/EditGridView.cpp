/*
 * Extends QTableView so EditGrid can drive its own in-cell editors. Keys and clicks on the current
 * cell go to callbacks or signals, and a move of the current cell is reported as leavingCell
 * followed by enteredCell. A scroll caused by that move is not reported as scrolled; scrolls at
 * other times are.
 */
#include "EditGridView.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace tess {

EditGridView::EditGridView(QWidget *parent)
    : QTableView(parent)
{
    setObjectName(QStringLiteral("DataGridStaff"));
    // No built-in edit trigger, so editors open only through the activator and the cell signals.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(true);
}

void EditGridView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // Set across the base call, which scrolls the new cell into view, so that scroll does not emit
    // scrolled.
    m_changingCell = true;
    if (previous.isValid())
        emit leavingCell();
    QTableView::currentChanged(current, previous);
    m_changingCell = false;
    emit enteredCell(current);
}

void EditGridView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    if (current.isValid()) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_F2:
        case Qt::Key_F4:
        case Qt::Key_Space:
            if (m_activate && m_activate(current, QString()))
                return;
            break;
        case Qt::Key_Delete:
            if (m_delete && m_delete(current))
                return;
            break;
        default: {
            // Only a printable first character without Ctrl or Alt opens the editor, so shortcuts
            // still reach the base handler.
            const QString typed = event->text();
            if (!typed.isEmpty() && typed.at(0).isPrint()
                && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && m_activate
                && m_activate(current, typed))
                return;
            break;
        }
        }
    }
    QTableView::keyPressEvent(event);
}

void EditGridView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex before = currentIndex();
    QTableView::mousePressEvent(event);
    const QModelIndex hit = indexAt(event->position().toPoint());
    // A click on the cell that is already current opens its editor again
    // (it may have been closed by Enter or a scroll).
    if (hit.isValid() && hit == before && hit == currentIndex() && event->button() == Qt::LeftButton)
        emit reenterRequested(hit);
}

void EditGridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex hit = indexAt(event->position().toPoint());
    // The base handler is not called, so QAbstractItemView's own doubleClicked is never emitted.
    if (hit.isValid())
        emit cellDoubleClicked(hit);
}

void EditGridView::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    if (!m_changingCell)
        emit scrolled();
}

} // namespace tess
