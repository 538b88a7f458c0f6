#include "DatabaseFileMenu.h"

#include "DatabaseFileCommands.h"

#include "app/AppState.h"
#include "app/LocalLoginBackend.h"
#include "app/MainCommands.h"
#include "app/MainForm1.h"
#include "app/Settings.h"
#include "app/SqlUserDirectory.h"
#include "data/DataGateway.h"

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
    AppState &state = AppState::instance();
    std::weak_ptr<DataGateway> gateway = state.gateway;
    state.loginBackend = std::make_shared<LocalLoginBackend>(
        std::make_shared<SqlUserDirectory>([gateway](DataStatus *status) {
            auto g = gateway.lock();
            return g ? g->database(status) : QSqlDatabase();
        }));
    if (sameUser) {
        state.user.loggedIn = true;
        state.user.userKey = sameUser->key;
        state.user.personKey = sameUser->personKey;
        state.user.status = sameUser->statusValue();
    } else {
        state.user = CurrentUser();
        state.rights = Rights::none();
    }
    if (auto *main = qobject_cast<MainForm1 *>(mainWindow)) {
        main->setWebMenuChecks(false);
        main->afterDatabaseSwitch();
    }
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
