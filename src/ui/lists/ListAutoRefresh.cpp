#include "ListAutoRefresh.h"

#include "ListWindow.h"

#include "data/DataChangeNotice.h"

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
    if (!m_list->isVisible())
        return false;
    const QWidget *modal = QApplication::activeModalWidget();
    return !modal || modal->isAncestorOf(m_list);
}

void ListAutoRefresh::tryRefresh()
{
    if (!m_list->showsOldData())
        return;
    if (!mayRefreshNow()) {
        m_retry.start();
        return;
    }
    m_list->refreshChangedData();
}

} // namespace tess
