#include "../../core/dbfiles/TestDatabases.h"
#include "FakeKeyring.h"
#include "ScriptedPrompter.h"

#include "core/app/AppState.h"
#include "ui/app/MainCommands.h"
#include "ui/app/MainWindow.h"
#include "core/app/settings/ProgramFolder.h"
#include "core/app/login/Rights.h"
#include "core/app/Session.h"
#include "ui/app/StartUp.h"
#include "ui/app/dbfiles/DatabaseFileMenu.h"
#include "core/data/DataGateway.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace tess;

// "Connect" > "Local Database file" through the main window: the user stays
// logged in only where the chosen database knows the name, with that
// database's key and rights.
class TestDatabaseFileMenu : public QObject
{
    Q_OBJECT

    QString path(const QString &name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<ScriptedPrompter> m_prompter;
    std::unique_ptr<MainWindow> m_main;
    int m_loginWindows = 0;

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        ProgramFolder::setPath(m_dir->path());
        AppState::instance().reset();
        AppState::instance().keyring = std::make_shared<FakeKeyring>();
        m_prompter = std::make_shared<ScriptedPrompter>();
        Prompter::install(m_prompter);
        m_main = std::make_unique<MainWindow>();
        m_main->loginDialog = [this](bool) {
            ++m_loginWindows;
            return false;
        };
        m_main->quitNow = [] {};
        StartUp::setUpState(m_main.get());
        registerDatabaseFileCommands();
        m_loginWindows = 0;
    }
    void cleanup()
    {
        m_main.reset();
        Prompter::install(nullptr);
        AppState::instance().reset();
    }

    // A login holds for one database only: the same name in the chosen
    // file may be somebody else's, with another password and other rights,
    // so every switch logs out and the new file's login is asked for.
    void switchAsksForTheChosenDatabasesLogin_data()
    {
        QTest::addColumn<QStringList>("usersThere");
        QTest::newRow("the name is known there") << QStringList{"clerk", "Admin"};
        QTest::newRow("the name is unknown there") << QStringList{"clerk"};
    }
    void switchAsksForTheChosenDatabasesLogin()
    {
        QFETCH(QStringList, usersThere);
        // Logged in as "admin" (key 41, an administrator) in the first database.
        const QString first = path(QStringLiteral("tessarine.mdb"));
        QVERIFY(testdb::createProgramDatabase(first, 1, {QStringLiteral("admin")}));
        m_main->connectDatabase();
        AppState &state = AppState::instance();
        state.user.loggedIn = true;
        state.user.userKey = 41;
        state.user.status = 0;
        state.rights = Rights::all();

        const QString chosen = path(QStringLiteral("other.mdb"));
        QVERIFY(testdb::createProgramDatabase(chosen, 2, usersThere));
        m_prompter->files.enqueue(chosen);
        QVERIFY(MainCommands::run(MainCommands::LocalDatabase, m_main.get()));

        QCOMPARE(AppState::instance().gateway->connection().database, chosen);
        QCOMPARE(m_main->databasePath(), chosen);
        QCOMPARE(m_loginWindows, 1);
        QVERIFY(!Session::isLoggedIn()); // the login window was cancelled
        QCOMPARE(state.user.userKey, 0);
        QVERIFY(!state.rights.has(Rights::PersonShow));
        QVERIFY(!state.rights.has(Rights::CompanyShow)); // not the old administrator's rights
    }
};

QTEST_MAIN(TestDatabaseFileMenu)
#include "tst_DatabaseFileMenu.moc"
