#include "app/AppState.h"
#include "app/DefaultDatabase.h"
#include "app/FontSettings.h"
#include "app/MainForm1.h"
#include "app/ProgramFolder.h"
#include "app/StartUp.h"
#include "app/WidgetPrompter.h"
#include "app/dbfiles/DatabaseFileMenu.h"
#include "lists/RegisterListWindows.h"
#include "schema/Schema.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tessarine"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tessarine"));
    QApplication::setApplicationVersion(QStringLiteral(TESSARINE_VERSION));
    tess::ProgramFolder::initFromArguments(QApplication::arguments());
    tess::Prompter::install(std::make_shared<tess::WidgetPrompter>());

    tess::AppState::instance().fonts = tess::StartUp::fonts();
    // The help pages are found through the share folder (HelpWindow).
    tess::copyDefaultDatabase(tess::Schema::defaultTemplatePath());

    tess::MainForm1 window;
    tess::StartUp::setUpState(&window);
    tess::registerDatabaseFileCommands();
    tess::registerListWindows();
    window.showStored();
    QTimer::singleShot(0, &window, &tess::MainForm1::startUp);
    const int rc = app.exec();
    tess::AppState::instance().reset();
    return rc;
}
