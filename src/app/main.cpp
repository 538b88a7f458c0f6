#include "app/AppState.h"
#include "app/settings/DefaultDatabase.h"
#include "app/settings/FontSettings.h"
#include "app/MainWindow.h"
#include "app/settings/ProgramFolder.h"
#include "app/StartUp.h"
#include "app/WidgetPrompter.h"
#include "data/DataGateway.h"
#include "app/dbfiles/DatabaseFileMenu.h"
#include "import/ImportCommands.h"
#include "export/ListExport.h"
#include "calendar/RegisterCalendar.h"
#include "lists/RegisterListWindows.h"
#include "lists/commands/RegisterRecordCommands.h"
#include "schema/Schema.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tessarine"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tessarine"));
    QApplication::setApplicationVersion(QStringLiteral(TESSARINE_VERSION));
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

    tess::MainWindow window;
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
    const int rc = app.exec();
    tess::AppState::instance().reset();
    return rc;
}
