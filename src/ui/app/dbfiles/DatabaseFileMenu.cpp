#include "DatabaseFileMenu.h"

#include "DatabaseFileCommands.h"

#include "core/app/AppState.h"
#include "core/app/Prompter.h"
#include "core/app/Session.h"
#include "core/app/login/LoginBackend.h"
#include "ui/app/MainCommands.h"
#include "ui/app/MainWindow.h"
#include "core/app/settings/Settings.h"
#include "ui/app/StartUp.h"
#include "core/data/DataGateway.h"

namespace tess {

namespace {

// The program now works on a local file: the local login, nobody logged
// in until the calendar that opens next has asked for that file's login.
void switchedToLocalFile(QWidget *mainWindow)
{
    auto *main = qobject_cast<MainWindow *>(mainWindow);
    // The main window re-reads the settings just written: its database
    // path, the Connect check marks and the login of a local file.
    if (main)
        main->connectDatabase();
    else
        StartUp::useLoginBackend(false);
    AppState &state = AppState::instance();
    state.user = CurrentUser();
    state.rights = Rights::none();
    if (main)
        main->afterDatabaseSwitch();
}

void runWith(QWidget *mainWindow, bool (DatabaseFileCommands::*command)())
{
    const std::shared_ptr<DataGateway> gateway = AppState::instance().gateway;
    if (!gateway)
        return;
    DatabaseFileCommands::Hooks hooks;
    hooks.leavingDatabase = [] {
        if (const DataStatus st = Session::logout(); !st)
            Prompter::instance().failure(st, QStringLiteral("Tessarine"));
    };
    hooks.databaseSwitched = [mainWindow](const QString &) { switchedToLocalFile(mainWindow); };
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
