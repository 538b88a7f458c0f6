#include "DatabaseFileMenu.h"

#include "DatabaseFileCommands.h"

#include "core/app/AppState.h"
#include "core/app/login/LoginBackend.h"
#include "ui/app/MainCommands.h"
#include "ui/app/MainWindow.h"
#include "core/app/settings/Settings.h"
#include "ui/app/StartUp.h"
#include "core/data/DataGateway.h"

namespace tess {

namespace {

QString loggedInUserName()
{
    AppState &state = AppState::instance();
    if (!state.user.loggedIn || !state.loginBackend)
        return QString();
    std::optional<UserAccount> row;
    if (!state.loginBackend->loadUser(state.user.userKey, row) || !row)
        return QString();
    return row->name;
}

// The program now works on a local file: the local login, the user kept
// only where the chosen database knows the same name, rights from there.
void switchedToLocalFile(QWidget *mainWindow, const std::optional<UserAccount> &sameUser)
{
    auto *main = qobject_cast<MainWindow *>(mainWindow);
    // The main window re-reads the settings just written: its database
    // path, the Connect check marks and the login of a local file.
    if (main)
        main->connectDatabase();
    else
        StartUp::useLoginBackend(false);
    AppState &state = AppState::instance();
    if (sameUser) {
        state.user.loggedIn = true;
        state.user.userKey = sameUser->key;
        state.user.personKey = sameUser->personKey;
        state.user.status = sameUser->statusValue();
    } else {
        state.user = CurrentUser();
        state.rights = Rights::none();
    }
    if (main)
        main->afterDatabaseSwitch();
}

void runWith(QWidget *mainWindow, bool (DatabaseFileCommands::*command)())
{
    const std::shared_ptr<DataGateway> gateway = AppState::instance().gateway;
    if (!gateway)
        return;
    DatabaseFileCommands::Hooks hooks;
    hooks.currentUserName = loggedInUserName;
    hooks.databaseSwitched = [mainWindow](const QString &, const std::optional<UserAccount> &sameUser) {
        switchedToLocalFile(mainWindow, sameUser);
    };
    DatabaseFileCommands commands(*gateway, programSettings(), hooks);
    (commands.*command)();
}

} // namespace

void registerDatabaseFileCommands()
{
    MainCommands::registerHandler(MainCommands::NewDatabase,
                                  [](QWidget *w) { runWith(w, &DatabaseFileCommands::newDatabase); });
    MainCommands::registerHandler(MainCommands::LocalDatabase,
                                  [](QWidget *w) { runWith(w, &DatabaseFileCommands::connectLocalFile); });
    MainCommands::registerHandler(MainCommands::Backup, [](QWidget *w) { runWith(w, &DatabaseFileCommands::backup); });
    MainCommands::registerHandler(MainCommands::Restore, [](QWidget *w) { runWith(w, &DatabaseFileCommands::restore); });
}

} // namespace tess
