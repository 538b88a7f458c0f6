#pragma once

// Wires the list windows into the program: the main window's factory
// creates a PersonListF per kind, and the windows reach the process-wide
// state and the main window's services through ListEnvironment and
// ListWindowHooks. Call once at start-up, after the AppState is set up.
//
// Kept inline so that ui_lists does not link the main window's library;
// the program, which links both, compiles it.

#include "app/AppState.h"
#include "app/HelpWindow.h"
#include "app/ListWindowFactory.h"
#include "app/MainForm1.h"
#include "lists/ListWindowHooks.h"
#include "lists/PersonListF.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

namespace tess {

inline MainForm1 *listMainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *main = qobject_cast<MainForm1 *>(w))
            return main;
    }
    return nullptr;
}

inline void registerListWindows()
{
    ListWindowFactory::registerListWindow([](const QString &kind, QWidget *parent) -> QWidget * {
        auto *window = new PersonListF(parent);
        window->setPbRegim(kind);
        return window;
    });

    ListEnvironment &env = ListEnvironment::instance();
    env.gateway = [] { return AppState::instance().gateway.get(); };
    env.currentUser = [] { return AppState::instance().user; };
    env.rights = [] { return AppState::instance().rights; };
    env.ensureLogin = [] {
        MainForm1 *main = listMainWindow();
        return AppState::instance().user.loggedIn || (main && main->showLogin(false));
    };

    ListWindowHooks &hooks = ListWindowHooks::instance();
    if (!hooks.activeButton)
        hooks.activeButton = [](const QString &) {
            // The main window marks the button itself when a child window
            // becomes active (by the window's "tag").
        };
    if (!hooks.showHelp)
        hooks.showHelp = [](int context) { HelpWindow::showContext(context); };
    if (!hooks.suspendReminders)
        hooks.suspendReminders = []() -> std::function<void()> {
            MainForm1 *main = listMainWindow();
            if (!main || !main->reminderTimer())
                return {};
            QPointer<QTimer> timer = main->reminderTimer();
            const bool wasActive = timer->isActive();
            timer->stop();
            return [timer, wasActive] {
                if (timer && wasActive)
                    timer->start();
            };
        };
}

} // namespace tess
