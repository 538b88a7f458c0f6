#include "StartUp.h"

#include "MainWindow.h"
#include "app/AppState.h"
#include "app/Prompter.h"
#include "app/CharsetFromLocale.h"
#include "app/settings/FontSettings.h"
#include "app/login/LocalLoginBackend.h"
#include "app/Session.h"
#include "app/settings/Settings.h"
#include "app/login/SqlUserDirectory.h"
#include "app/passwords/SystemKeyring.h"
#include "MainCommands.h"
#include "app/web/WebConnectionDialog.h"
#include "data/DataChangeNotice.h"
#include "data/DataGateway.h"
#include "data/web/HttpWebBackend.h"
#include "app/login/WebLoginBackend.h"

#include <QApplication>
#include <QLocale>
#include <QPointer>

namespace tess {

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
std::shared_ptr<HttpWebBackend> &webBackend()
{
    static std::shared_ptr<HttpWebBackend> backend;
    return backend;
}
} // namespace

void StartUp::useLoginBackend(bool webMode)
{
    AppState &state = AppState::instance();
    std::weak_ptr<DataGateway> gateway = state.gateway;
    if (webMode && webBackend()) {
        state.loginBackend = std::make_shared<WebLoginBackend>(
            webBackend(),
            [gateway] {
                auto g = gateway.lock();
                return g ? g->webBase() : QString();
            },
            state.keyring);
        return;
    }
    state.loginBackend = std::make_shared<LocalLoginBackend>(
        std::make_shared<SqlUserDirectory>([gateway](DataStatus *status) {
            auto g = gateway.lock();
            return g ? g->database(status) : QSqlDatabase();
        }));
}

void StartUp::switchToWebDatabase(MainWindow *mainWindow)
{
    AppState &state = AppState::instance();
    if (!state.gateway)
        return;
    const std::optional<WebConnectionDialog::Choice> choice =
        WebConnectionDialog::ask(readSetting(QStringLiteral("VavezavEain"), QStringLiteral("WebService")),
                                 readSetting(QStringLiteral("VavezavEain"), QStringLiteral("WebCaFile")), mainWindow);
    if (!choice || choice->address.isEmpty())
        return;
    writeSetting(QStringLiteral("VavezavEain"), QStringLiteral("WebService"), choice->address);
    writeSetting(QStringLiteral("VavezavEain"), QStringLiteral("WebCaFile"), choice->caFile);
    writeSetting(QStringLiteral("VavezavEain"), QStringLiteral("Web"), QStringLiteral("1"));
    webBackend()->setCaFile(choice->caFile);
    state.gateway->setWebBase(WebServiceAddress::webBase(choice->address));
    state.gateway->setWebMode(true);
    useLoginBackend(true);
    if (mainWindow) {
        mainWindow->setWebMenuChecks(true);
        mainWindow->afterDatabaseSwitch();
    }
}

void StartUp::setUpState(MainWindow *mainWindow)
{
    AppState &state = AppState::instance();
    state.gateway = std::make_shared<DataGateway>();
    if (!state.keyring)
        state.keyring = std::make_shared<SystemKeyring>();
    webBackend() = std::make_shared<HttpWebBackend>();
    // An office's own certificate authority for the web database's HTTPS.
    webBackend()->setCaFile(readSetting(QStringLiteral("VavezavEain"), QStringLiteral("WebCaFile")));
    state.gateway->setWebBackend(webBackend());
    useLoginBackend(false);
    QPointer<MainWindow> main = mainWindow;
    if (mainWindow)
        mainWindow->connectionChanged = [](bool webMode) { useLoginBackend(webMode); };
    MainCommands::registerHandler(MainCommands::WebDatabase, [](QWidget *w) {
        switchToWebDatabase(qobject_cast<MainWindow *>(w));
    });
    state.gateway->isLoggedIn = [] { return Session::isLoggedIn(); };
    state.gateway->showLogin = [main] { return main && main->loginForData(); };
    state.gateway->showError = [](const QString &text) {
        Prompter::instance().message(text, QString(), Prompter::Buttons::Ok, Prompter::Icon::Critical);
    };
    state.gateway->changed = [] { DataChangeNotice::instance().note(); };
    state.gateway->setBusyCursor = [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else if (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    };
}

} // namespace tess
