/*
 * One application-wide event filter: whenever a list window is shown, its Delete tool button is
 * shown or hidden from the window's role and from whether the current user may delete the list's
 * kind.
 */
#include "DeleteButtonPolicy.h"

#include "RecordCommands.h"

#include "ui/lists/ListWindow.h"

#include <QApplication>
#include <QEvent>
#include <QToolButton>

namespace tess {

void DeleteButtonPolicy::install()
{
    // The static pointer lets only the first call install, and nothing happens before the
    // application object exists.
    static DeleteButtonPolicy *policy = nullptr;
    if (policy || !qApp)
        return;
    policy = new DeleteButtonPolicy(qApp);
    qApp->installEventFilter(policy);
}

bool DeleteButtonPolicy::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        if (auto *list = qobject_cast<ListWindow *>(watched)) {
            if (auto *del = list->findChild<QToolButton *>(QStringLiteral("cmdDelete")))
                del->setVisible(list->role() == ListWindow::Role::List && RecordCommands::mayDelete(list->kind()));
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tess
