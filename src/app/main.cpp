#include "core/app/AppState.h"
#include "core/app/settings/DefaultDatabase.h"
#include "core/app/settings/FontSettings.h"
#include "ui/app/MainWindow.h"
#include "ui/app/ProcessScope.h"
#include "core/app/settings/ProgramFolder.h"
#include "ui/app/StartUp.h"
#include "ui/app/WidgetPrompter.h"
#include "core/data/DataGateway.h"
#include "ui/app/dbfiles/DatabaseFileMenu.h"
#include "ui/import/ImportCommands.h"
#include "ui/export/ListExport.h"
#include "ui/calendar/RegisterCalendar.h"
#include "ui/app/wiring/RegisterListWindows.h"
#include "ui/app/wiring/RegisterRecordCommands.h"
#include "core/schema/Schema.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <string_view>

namespace {

const char kUsage[] =
    "usage: tessarine [--home DIR] [--pg CONNINFO] [Qt options]\n"
    "  --home DIR      keep the settings and the default database in DIR\n"
    "                  (default $XDG_DATA_HOME/tessarine)\n"
    "  --pg CONNINFO   use a PostgreSQL server: \"host=SERVER dbname=tessarine user=tessarine\"\n"
    "  -h, --help      print this and exit\n"
    "  --version       print the version and exit\n";

// Qt's own options, which it also takes with two dashes.
bool isQtOption(std::string_view name)
{
    for (const char *qt : {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
                           "qwindowicon", "qwindowtitle", "reverse", "session", "display", "style", "stylesheet",
                           "widgetcount", "nograb", "dograb", "sync"}) {
        if (name == qt)
            return true;
    }
    return false;
}

// Answers --help and --version, and refuses an unknown option, before the
// application object exists: that needs a display, and these must work
// without one (over SSH, in scripts). Returns the exit status, or -1 to
// go on starting the program.
int answerWithoutDisplay(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a == "--version") {
            std::printf("tessarine %s\n", TESSARINE_VERSION);
            return 0;
        }
        if (a == "--home" || a == "--pg") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "tessarine: %s needs a value\n%s", argv[i], kUsage);
                return 2;
            }
            ++i;
            continue;
        }
        if (!a.starts_with("--") || a.starts_with("--home=") || a.starts_with("--pg=")
            || isQtOption(a.substr(2, a.find('=') - 2)))
            continue;
        std::fprintf(stderr, "tessarine: unknown option \"%s\"\n%s", argv[i], kUsage);
        return 2;
    }
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (const int answered = answerWithoutDisplay(argc, argv); answered >= 0)
        return answered;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tessarine"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tessarine"));
    QApplication::setApplicationVersion(QStringLiteral(TESSARINE_VERSION));
    // The menu entry's name: Wayland desktops match the window to it.
    QGuiApplication::setDesktopFileName(QStringLiteral("tessarine"));
    tess::ProgramFolder::initFromArguments(QApplication::arguments());
    // Views report their columns' types and names from the schema on every
    // engine (SQLite declares none for computed columns, PostgreSQL folds
    // names to lower case).
    tess::DataGateway::setDefaultSchemaHooks(tess::Schema::columnType, tess::Schema::canonicalColumnName);
    tess::Prompter::install(std::make_shared<tess::WidgetPrompter>());

    tess::AppState::instance().fonts = tess::StartUp::fonts();
    // The help pages are found through the share folder (HelpWindow).
    const QString defaultDatabase = tess::ProgramFolder::filePath(QStringLiteral("tessarine.mdb"));
    const QString templatePath = tess::Schema::defaultTemplatePath();
    if (!tess::copyDefaultDatabase(templatePath) && !QFile::exists(defaultDatabase) && !QFile::exists(templatePath)) {
        // Without the template the login would only say the database file
        // is missing; say what is wrong and how to go on.
        tess::Prompter::instance().warn(
            QStringLiteral("The database template \"%1\" is missing, so no database was created in \"%2\".\n"
                           "Use File, New to create a database, or File, Connect to choose one.")
                .arg(templatePath, tess::ProgramFolder::path()),
            QStringLiteral("Tessarine"));
    }

    // Declared before the main window, so it ends after it and before the
    // application object, on every way out of this function.
    tess::MainWindow *mainWindow = nullptr;
    tess::ProcessScope scope([&mainWindow] {
        if (mainWindow)
            mainWindow->onExit();
        else
            QCoreApplication::exit(0);
    });
    tess::MainWindow window;
    mainWindow = &window;
    tess::StartUp::setUpState(&window);
    if (QString error; !tess::StartUp::applyArguments(QApplication::arguments(), &window, &error)) {
        std::fprintf(stderr, "tessarine: %s\n", qPrintable(error));
        tess::Prompter::instance().warn(QStringLiteral("tessarine: ") + error, QStringLiteral("Tessarine"));
        return 2;
    }
    tess::registerDatabaseFileCommands();
    tess::registerListWindows();
    tess::registerRecordCommands();
    tess::registerImportCommands();
    tess::registerExportCommands();
    tess::registerCalendar(window);
    window.showStored();
    QTimer::singleShot(0, &window, &tess::MainWindow::startUp);
    return app.exec();
}
