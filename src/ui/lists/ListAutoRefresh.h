#pragma once

#include <QObject>
#include <QTimer>

namespace tess {

class ListWindow;

// Keeps a list window's rows current after writes made elsewhere in the
// program (editors, imports, commands): on DataChangeNotice's `settled`
// the window reads its node again if it shows old data. A hidden window
// reads when it is shown again; one behind a modal dialog waits: reading
// under a question the user is answering could move the rows a running
// command works on.
class ListAutoRefresh : public QObject
{
    Q_OBJECT
public:
    explicit ListAutoRefresh(ListWindow *list);

private:
    void tryRefresh();
    bool mayRefreshNow() const;

    ListWindow *m_list;
    QTimer m_retry;
};

} // namespace tess
