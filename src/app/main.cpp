#include "app/AppState.h"
#include "app/CharsetFromLocale.h"
#include "app/FontSettings.h"
#include "app/LocalLoginBackend.h"
#include "app/ProgramFolder.h"
#include "app/Session.h"
#include "app/Settings.h"
#include "app/SqlUserDirectory.h"
#include "app/SystemKeyring.h"
#include "app/MainForm1.h"
#include "app/WidgetPrompter.h"
#include "app/dbfiles/DatabaseFileMenu.h"
#include "data/DataGateway.h"
#include "schema/Schema.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

namespace {

tess::FontSettings startUpFonts()
{
    tess::FontSettings fonts = tess::FontSettings::load(tess::programSettings());
    if (fonts.charset == 1) {
        const tess::CharsetChoice choice = tess::CharsetFromLocale::choose(QLocale::system());
        fonts.charset = choice.charset;
        if (choice.fontNameChange == tess::CharsetChoice::FontName::Clear)
            fonts.name.clear();
        else if (choice.fontNameChange == tess::CharsetChoice::FontName::Set)
            fonts.name = choice.fontName;
        if (choice.fontSize > 0)
            fonts.size = choice.fontSize;
    }
    return fonts;
}

// First start after installation: the default database is a copy of the
// installed template.
void copyDefaultDatabase()
{
    const QString database = tess::ProgramFolder::filePath(QStringLiteral("tessarine.mdb"));
    const QString templ = tess::Schema::defaultTemplatePath();
    if (QFile::exists(database) || !QFile::exists(templ))
        return;
    if (QFile::copy(templ, database))
        QFile::setPermissions(database, QFile::ReadOwner | QFile::WriteOwner);
}

void setUpState(tess::MainForm1 *mainWindow)
{
    tess::AppState &state = tess::AppState::instance();
    state.gateway = std::make_shared<tess::DataGateway>();
    state.keyring = std::make_shared<tess::SystemKeyring>();
    std::weak_ptr<tess::DataGateway> gateway = state.gateway;
    auto directory = std::make_shared<tess::SqlUserDirectory>([gateway](tess::DataStatus *status) {
        auto g = gateway.lock();
        return g ? g->database(status) : QSqlDatabase();
    });
    state.loginBackend = std::make_shared<tess::LocalLoginBackend>(directory);
    state.gateway->isLoggedIn = [] { return tess::Session::isLoggedIn(); };
    state.gateway->showLogin = [mainWindow] { return mainWindow->showLogin(false); };
    state.gateway->setBusyCursor = [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else if (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    };
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tessarine"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tessarine"));
    QApplication::setApplicationVersion(QStringLiteral(TESSARINE_VERSION));
    tess::ProgramFolder::initFromArguments(QApplication::arguments());
    tess::Prompter::install(std::make_shared<tess::WidgetPrompter>());

    tess::AppState::instance().fonts = startUpFonts();
    copyDefaultDatabase();

    tess::MainForm1 window;
    setUpState(&window);
    tess::registerDatabaseFileCommands();
    window.showStored();
    QTimer::singleShot(0, &window, &tess::MainForm1::startUp);
    const int rc = app.exec();
    tess::AppState::instance().reset();
    return rc;
}
