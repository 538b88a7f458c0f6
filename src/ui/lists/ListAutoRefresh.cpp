#include "ListAutoRefresh.h"

#include "ListWindow.h"

#include "core/data/DataChangeNotice.h"

#include <QApplication>

namespace tess {

ListAutoRefresh::ListAutoRefresh(ListWindow *list) : QObject(list), m_list(list)
{
    m_retry.setSingleShot(true);
    m_retry.setInterval(500);
    connect(&m_retry, &QTimer::timeout, this, &ListAutoRefresh::tryRefresh);
    connect(&DataChangeNotice::instance(), &DataChangeNotice::settled, this, &ListAutoRefresh::tryRefresh);
}

bool ListAutoRefresh::mayRefreshNow() const
{
    const QWidget *modal = QApplication::activeModalWidget();
    return !modal || modal->isAncestorOf(m_list);
}

void ListAutoRefresh::tryRefresh()
{
    // A hidden list reads again when it is shown (ListWindow::showEvent).
    if (!m_list->showsOldData() || !m_list->isVisible())
        return;
    if (!mayRefreshNow()) {
        m_retry.start();
        return;
    }
    m_list->refreshChangedData();
}

} // namespace tess
