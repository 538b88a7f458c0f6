/*
 * Rereads a list window after writes elsewhere when the window shows old data. Each settled notice
 * calls tryRefresh(), which does nothing while the list is hidden. While mayRefreshNow() forbids
 * moving rows, tryRefresh() tries again every half second through a single-shot timer until the
 * read is allowed.
 */
#include "ListAutoRefresh.h"

#include "ListWindow.h"

#include "core/data/DataChangeNotice.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace tess {

ListAutoRefresh::ListAutoRefresh(ListWindow *list) : QObject(list), m_list(list)
{
    m_retry.setSingleShot(true);
    m_retry.setInterval(500);
    connect(&m_retry, &QTimer::timeout, this, &ListAutoRefresh::tryRefresh);
    connect(&DataChangeNotice::instance(), &DataChangeNotice::settled, this, &ListAutoRefresh::tryRefresh);
}

bool ListAutoRefresh::mayRefreshNow(const QWidget *list)
{
    const QWidget *modal = QApplication::activeModalWidget();
    // A modal widget blocks unless the list itself sits inside it.
    if (modal && !modal->isAncestorOf(list))
        return false;
    // A cell being edited has its editor box in the focus.
    const QWidget *focus = list->window()->focusWidget();
    if (!focus || !list->isAncestorOf(focus))
        return true;
    if (const auto *line = qobject_cast<const QLineEdit *>(focus))
        return line->isReadOnly();
    if (const auto *text = qobject_cast<const QTextEdit *>(focus))
        return text->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(focus))
        return plain->isReadOnly();
    // Read-only boxes do not block, and spin boxes always do; any other focused widget, such as
    // the grid itself, allows the read.
    return !qobject_cast<const QAbstractSpinBox *>(focus);
}

void ListAutoRefresh::tryRefresh()
{
    // A hidden list reads again when it is shown (ListWindow::showEvent).
    if (!m_list->showsOldData() || !m_list->isVisible())
        return;
    if (!mayRefreshNow(m_list)) {
        // Restarting the single-shot timer replaces any retry already waiting, so only one is ever
        // queued.
        m_retry.start();
        return;
    }
    m_list->refreshChangedData();
}

} // namespace tess
