/*
 * Turns a plain text editor into the grid's memo cell editor: Enter, Escape and focus loss become
 * signals. event() claims Escape, Return and Enter during ShortcutOverride, so window shortcuts
 * (such as a dialog's default button) do not take them first. Those keys then reach keyPressEvent,
 * which emits the matching signal.
 */
#include "MemoBox.h"

#include "core/reports/WindowsColor.h"

#include <QKeyEvent>

namespace tess {

namespace {
constexpr int MemoBackColor = 0x00BAEFFE;
}

MemoBox::MemoBox(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("Text1"));
    setAccessibleName(QStringLiteral("Memo")); // the column's caption once opened on a cell
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves focus on instead of inserting a tab character.
    setTabChangesFocus(true);
    QPalette p = palette();
    p.setColor(QPalette::Base, colorFromWindows(MemoBackColor));
    setPalette(p);
}

bool MemoBox::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Accepting the override makes Qt deliver the key as an ordinary key press; without it
            // Escape or Enter could close or accept the surrounding dialog.
            event->accept();
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

void MemoBox::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !(event->modifiers() & Qt::ShiftModifier)) {
        emit commitRequested();
        return;
    }
    // Shift+Enter reaches this point and inserts a plain "\n" directly rather than through the
    // base class.
    if (enter) {
        insertPlainText(QStringLiteral("\n"));
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        emit cancelRequested();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void MemoBox::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    // Focus going to a popup (such as a context menu) or to another window does not count as
    // leaving, so no commit is asked then.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        emit focusLeft();
}

} // namespace tess
