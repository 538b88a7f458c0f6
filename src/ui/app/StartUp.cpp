#include "StartUp.h"

#include "MainForm1.h"
#include "app/AppState.h"
#include "app/CharsetFromLocale.h"
#include "app/FontSettings.h"
#include "app/LocalLoginBackend.h"
#include "app/Session.h"
#include "app/Settings.h"
#include "app/SqlUserDirectory.h"
#include "app/SystemKeyring.h"
#include "data/DataGateway.h"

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

void StartUp::setUpState(MainForm1 *mainWindow)
{
    AppState &state = AppState::instance();
    state.gateway = std::make_shared<DataGateway>();
    if (!state.keyring)
        state.keyring = std::make_shared<SystemKeyring>();
    std::weak_ptr<DataGateway> gateway = state.gateway;
    state.loginBackend = std::make_shared<LocalLoginBackend>(
        std::make_shared<SqlUserDirectory>([gateway](DataStatus *status) {
            auto g = gateway.lock();
            return g ? g->database(status) : QSqlDatabase();
        }));
    QPointer<MainForm1> main = mainWindow;
    state.gateway->isLoggedIn = [] { return Session::isLoggedIn(); };
    state.gateway->showLogin = [main] { return main && main->showLogin(false); };
    state.gateway->setBusyCursor = [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else if (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    };
}

} // namespace tess
