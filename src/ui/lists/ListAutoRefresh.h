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

    // Whether `list`'s rows may move now: not while a modal dialog outside
    // it is up, nor while the user types in an editor inside it (a cell
    // being edited, an editable box with the focus).
    static bool mayRefreshNow(const QWidget *list);

private:
    void tryRefresh();

    ListWindow *m_list;
    QTimer m_retry;
};

} // namespace tess
