/*
 * Builds the process-wide AppState and rewires it whenever a different database is chosen.
 * setUpState runs first: it creates the gateway, keyring and web backend, installs the gateway's
 * callbacks and the two connect commands, and picks the local login backend. The switch functions
 * then change the gateway's mode or connection, rewrite the program settings, drop the logged-in
 * user and call useLoginBackend again, so that logins go to the new database. applyArguments
 * stores --pg connection strings in the settings, and the PostgreSQL paths share askPgServer for
 * the dialog and the keyring.
 */
#include "StartUp.h"

#include "MainWindow.h"
#include "core/app/AppState.h"
#include "core/app/Prompter.h"
#include "core/app/CharsetFromLocale.h"
#include "core/app/settings/FontSettings.h"
#include "core/app/login/LocalLoginBackend.h"
#include "core/app/Session.h"
#include "core/app/settings/Settings.h"
#include "core/app/login/SqlUserDirectory.h"
#include "core/app/passwords/SystemKeyring.h"
#include "MainCommands.h"
#include "ui/app/web/WebConnectionDialog.h"
#include "core/data/DataChangeNotice.h"
#include "core/data/DataGateway.h"
#include "core/data/web/HttpWebBackend.h"
#include "core/live/ListeningLoginBackend.h"
#include "core/live/LiveSession.h"
#include "core/app/login/WebLoginBackend.h"
#include "ui/app/PgConnectionDialog.h"
#include "core/app/passwords/Keyring.h"
#include "core/app/settings/PgServerSettings.h"
#include "core/schema/DatabaseTarget.h"
#include "core/schema/Schema.h"

#include <QApplication>
#include <QLocale>
#include <QPointer>

namespace tess {

// Only a stored charset of 1 is replaced by the system locale's choice. That choice may also clear
// or set the font name, and it sets the size only when it gives one above zero. Any other stored
// charset is returned as loaded.
FontSettings StartUp::fonts()
{
    FontSettings fonts = FontSettings::load(programSettings());
    if (fonts.charset == 1) {
        const CharsetChoice choice = CharsetFromLocale::choose(QLocale::system());
        fonts.charset = choice.charset;
        if (choice.fontNameChange == CharsetChoice::FontName::Clear)
            fonts.name.clear();
        else if (choice.fontNameChange == CharsetChoice::FontName::Set)
            fonts.name = choice.fontName;
        if (choice.fontSize > 0)
            fonts.size = choice.fontSize;
    }
    return fonts;
}

namespace {
// The gateway owns the web backend, so that it ends with the process's
// state, before the application object (and Qt's network stack) goes.
std::shared_ptr<HttpWebBackend> webBackend()
{
    // The result is null when there is no gateway or when its web backend is not an
    // HttpWebBackend.
    const std::shared_ptr<DataGateway> &gateway = AppState::instance().gateway;
    return gateway ? std::dynamic_pointer_cast<HttpWebBackend>(gateway->webBackend()) : nullptr;
}
} // namespace

void StartUp::useLoginBackend(bool webMode)
{
    AppState &state = AppState::instance();
    // The backends' lambdas hold only a weak pointer, so they do not keep the gateway alive. Once
    // it is gone they yield an empty base or an invalid database.
    std::weak_ptr<DataGateway> gateway = state.gateway;
    // Another database: other workstations' changes are heard from the
    // next login on (ListeningLoginBackend).
    LiveSession::end();
    std::shared_ptr<LoginBackend> backend;
    // The web login is used only when web mode is asked for and an HttpWebBackend exists. In every
    // other case the local SQL-user login is used, even in web mode.
    if (std::shared_ptr<HttpWebBackend> web = webMode ? webBackend() : nullptr) {
        backend = std::make_shared<WebLoginBackend>(
            std::move(web),
            [gateway] {
                auto g = gateway.lock();
                return g ? g->webBase() : QString();
            },
            state.keyring);
    } else {
        backend = std::make_shared<LocalLoginBackend>(
            std::make_shared<SqlUserDirectory>([gateway](DataStatus *status) {
                auto g = gateway.lock();
                return g ? g->liveDatabase(status) : QSqlDatabase();
            }));
    }
    // Either backend is wrapped in ListeningLoginBackend along with the same weak gateway.
    state.loginBackend = std::make_shared<ListeningLoginBackend>(std::move(backend), gateway);
}

namespace {

// Another database: whoever was logged in belongs to the one left.
void forgetLogin()
{
    // The user goes back to a default CurrentUser and the rights to none.
    AppState &state = AppState::instance();
    state.user = CurrentUser();
    state.rights = Rights::none();
}

// Writes the server as the connection in use; web mode off.
void keepPgServer(const PgServerSettings &server)
{
    // The settings are read, changed and written back through one IniFile, which also sets the Web
    // key to "0".
    IniFile ini = programSettings();
    server.save(ini);
    PgServerSettings::setInUse(ini, true);
    ini.write(PgServerSettings::section(), QStringLiteral("Web"), QStringLiteral("0"));
}

} // namespace

void StartUp::switchToWebDatabase(MainWindow *mainWindow)
{
    AppState &state = AppState::instance();
    // Without a gateway, which setUpState creates, there is nothing to switch.
    if (!state.gateway)
        return;
    const std::optional<WebConnectionDialog::Choice> choice =
        WebConnectionDialog::ask(readSetting(QStringLiteral("VavezavEain"), QStringLiteral("WebService")),
                                 readSetting(QStringLiteral("VavezavEain"), QStringLiteral("WebCaFile")), mainWindow);
    // A cancel or an empty address leaves the settings and the state untouched.
    if (!choice || choice->address.isEmpty())
        return;
    // Logout runs only when a web database is being left, and before its base address is replaced.
    if (state.gateway->webMode())
        Session::logout(); // the session of the web database left behind
    writeSetting(QStringLiteral("VavezavEain"), QStringLiteral("WebService"), choice->address);
    writeSetting(QStringLiteral("VavezavEain"), QStringLiteral("WebCaFile"), choice->caFile);
    writeSetting(QStringLiteral("VavezavEain"), QStringLiteral("Web"), QStringLiteral("1"));
    // The new CA file applies to the running backend, not only to the stored settings.
    if (const std::shared_ptr<HttpWebBackend> web = webBackend())
        web->setCaFile(choice->caFile);
    state.gateway->setWebBase(WebServiceAddress::webBase(choice->address));
    state.gateway->setWebMode(true);
    useLoginBackend(true);
    // The web database has users of its own: its login is asked for at
    // once (by the calendar that opens next), not by the first read.
    forgetLogin();
    if (mainWindow) {
        mainWindow->setWebMenuChecks(true);
        mainWindow->afterDatabaseSwitch();
    }
}

QString StartUp::checkPgServer(const PgServerSettings &server, const QString &password)
{
    // A throwaway DataGateway, so the check never touches the one in AppState. The result is empty
    // on success; otherwise it is the status text or the schema check's reason.
    DataGateway probe;
    probe.setConnection(server.connection(password));
    DataStatus status;
    QSqlDatabase db = probe.database(&status);
    if (!db.isOpen())
        return status.text();
    QString reason;
    if (!Schema::isTessarineDatabase(db, &reason))
        return QStringLiteral("it holds no Tessarine database (%1).").arg(reason);
    return QString();
}

namespace {
// The PostgreSQL dialog over the stored server; the password goes to the
// keyring, where there is one. Nothing when cancelled.
std::optional<PgConnectionDialog::Choice> askPgServer(MainWindow *mainWindow)
{
    AppState &state = AppState::instance();
    const PgServerSettings stored = PgServerSettings::load(programSettings());
    Keyring *keyring = state.keyring.get();
    const bool keyringAvailable = keyring && keyring->isAvailable();
    // The stored password is read only when a keyring is available and the stored settings are
    // complete. A missing entry becomes an empty string.
    const QString storedPassword = keyringAvailable && stored.isComplete()
                                       ? keyring->readPassword(stored.keyringAccount()).value_or(QString())
                                       : QString();
    std::optional<PgConnectionDialog::Choice> choice =
        PgConnectionDialog::ask(stored, storedPassword, keyringAvailable, &StartUp::checkPgServer, mainWindow);
    // The keyring follows the choice: an empty password removes the entry, and any other password
    // is written under the new server's account. Without a keyring the password is only passed on.
    if (choice && keyringAvailable) {
        if (choice->password.isEmpty())
            keyring->removePassword(choice->server.keyringAccount());
        else
            keyring->writePassword(choice->server.keyringAccount(), choice->password);
    }
    return choice;
}
} // namespace

void StartUp::switchToPostgres(MainWindow *mainWindow)
{
    AppState &state = AppState::instance();
    if (!state.gateway)
        return;
    const std::optional<PgConnectionDialog::Choice> choice = askPgServer(mainWindow);
    if (!choice)
        return;
    // The web session ends before the settings are rewritten for PostgreSQL.
    if (state.gateway->webMode())
        Session::logout(); // the web database's session ends with its use
    keepPgServer(choice->server);
    forgetLogin();
    if (mainWindow) {
        mainWindow->setPgPassword(choice->server.keyringAccount(), choice->password);
        mainWindow->connectDatabase();
        mainWindow->afterDatabaseSwitch(); // opens the calendar, which asks for the login
    } else {
        state.gateway->setWebMode(false);
        state.gateway->setConnection(choice->server.connection(choice->password));
        useLoginBackend(false);
    }
}

// The same dialog as a switch, but with no logout, no forgetLogin and no path without a window. It
// returns true only when the user confirms.
bool StartUp::askPgPassword(MainWindow *mainWindow)
{
    if (!AppState::instance().gateway || !mainWindow)
        return false;
    const std::optional<PgConnectionDialog::Choice> choice = askPgServer(mainWindow);
    if (!choice)
        return false;
    keepPgServer(choice->server);
    mainWindow->setPgPassword(choice->server.keyringAccount(), choice->password);
    mainWindow->connectDatabase();
    return true;
}

bool StartUp::applyArguments(const QStringList &arguments, MainWindow *mainWindow, QString *error)
{
    // Counting starts at 1 to skip the program name. Other arguments are skipped, and each --pg
    // found is stored in turn.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        QString conninfo;
        if (a == QLatin1String("--pg")) {
            // "--pg" followed by nothing or by another option is an error. The "--pg=" form takes
            // the rest after its five characters, so "--pg=host=a" gives "host=a".
            if (i + 1 >= arguments.size() || arguments[i + 1].startsWith(QLatin1String("--"))) {
                *error = QStringLiteral("--pg needs a connection string, such as \"host=SERVER dbname=tessarine "
                                        "user=tessarine\"");
                return false;
            }
            conninfo = arguments[++i];
        } else if (a.startsWith(QLatin1String("--pg="))) {
            conninfo = a.mid(5);
        } else {
            continue;
        }
        QList<QPair<QString, QString>> pairs;
        if (!DatabaseTarget::parseConnInfo(conninfo, &pairs, error))
            return false;
        QString password;
        // A password in the string goes to the window, and only when there is one. keepPgServer is
        // given just the server settings.
        const std::optional<PgServerSettings> server = PgServerSettings::fromPairs(pairs, &password, error);
        if (!server)
            return false;
        keepPgServer(*server);
        if (mainWindow && !password.isEmpty())
            mainWindow->setPgPassword(server->keyringAccount(), password);
    }
    return true;
}

void StartUp::setUpState(MainWindow *mainWindow)
{
    AppState &state = AppState::instance();
    state.gateway = std::make_shared<DataGateway>();
    // An existing keyring is kept; only a missing one becomes a SystemKeyring.
    if (!state.keyring)
        state.keyring = std::make_shared<SystemKeyring>();
    auto web = std::make_shared<HttpWebBackend>();
    // An office's own certificate authority for the web database's HTTPS.
    web->setCaFile(readSetting(QStringLiteral("VavezavEain"), QStringLiteral("WebCaFile")));
    state.gateway->setWebBackend(std::move(web));
    useLoginBackend(false);
    // showLogin may outlive the window. Once the window is deleted the QPointer turns null, and
    // showLogin then returns false.
    QPointer<MainWindow> main = mainWindow;
    if (mainWindow)
        mainWindow->connectionChanged = [](bool webMode) { useLoginBackend(webMode); };
    MainCommands::registerHandler(MainCommands::WebDatabase, [](QWidget *w) {
        switchToWebDatabase(qobject_cast<MainWindow *>(w));
    });
    MainCommands::registerHandler(MainCommands::PgDatabase,
                                  [](QWidget *w) { switchToPostgres(qobject_cast<MainWindow *>(w)); });
    state.gateway->isLoggedIn = [] { return Session::isLoggedIn(); };
    state.gateway->showLogin = [main] {
        return main && main->loginForData(AppState::instance().gateway->loginReason());
    };
    state.gateway->showError = [](const QString &text) {
        Prompter::instance().message(text, QString(), Prompter::Buttons::Ok, Prompter::Icon::Critical);
    };
    state.gateway->changed = [] { DataChangeNotice::instance().note(); };
    // The cursor is restored only when an override is active, so a "not busy" without a matching
    // "busy" restores nothing.
    state.gateway->setBusyCursor = [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else if (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    };
}

} // namespace tess
