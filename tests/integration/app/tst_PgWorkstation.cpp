// A workstation straight on the office's PostgreSQL server: chosen in
// File > Connect > "PostgreSQL server" or given with --pg, the login at
// once, a record added and changed that another connection sees, and the
// password kept out of the settings file.
#include "EngineDatabases.h"
#include "FakeKeyring.h"
#include "ScriptedPrompter.h"

#include "core/app/AppState.h"
#include "ui/app/MainWindow.h"
#include "core/app/passwords/PasswordHash.h"
#include "core/app/Session.h"
#include "core/app/settings/PgServerSettings.h"
#include "core/app/settings/ProgramFolder.h"
#include "core/app/settings/Settings.h"
#include "ui/app/StartUp.h"
#include "core/data/InsertProtocol.h"
#include "core/data/Recordset.h"

#include "../../ui/app/ModalHelper.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QtTest>

using namespace tess;

namespace {
// initTestCase stores this password's hash for admin in the test database, so the login form must
// be given exactly this text.
const QString kAdminPassword = QStringLiteral("office admin");

// Finds a line edit by its object name anywhere under w.
QLineEdit *edit(QWidget *w, const char *name) { return w->findChild<QLineEdit *>(QLatin1String(name)); }

// Fills in the login form as admin and presses OK; the form has to be the one named frmLogin.
void logInAsAdmin(QWidget *login)
{
    QCOMPARE(login->objectName(), QStringLiteral("frmLogin"));
    edit(login, "txtUserName")->setText(QStringLiteral("admin"));
    edit(login, "txtPassword")->setText(kAdminPassword);
    login->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
}
} // namespace

class tst_PgWorkstation : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void connectThroughTheWindow();
    void startWithPgArgument();
    void malformedPgArgument_data();
    void malformedPgArgument();

private:
    MainWindow *openMain();
    // Adds a company through the program's gateway, renames it, and reads
    // it back through a connection of its own.
    void addAndEditSeenElsewhere(const QString &name);
    QString settingsText() const;

    // The PostgreSQL test database; its connection settings are read by the tests and by the
    // second gateway used to check saves.
    EngineDatabases m_db;
    QTemporaryDir m_home;
    // Records every message the program would have shown, so a test can demand that none appeared.
    std::shared_ptr<ScriptedPrompter> m_prompter;
    // Keeps saved passwords in memory; it is handed to AppState again after each reset.
    std::shared_ptr<FakeKeyring> m_keyring;
    std::unique_ptr<MainWindow> m_main;
};

// Skipped when TESSARINE_PG_HOST is unset; otherwise creates the database and sets admin's
// password to the hash of kAdminPassword.
void tst_PgWorkstation::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("TESSARINE_PG_HOST"))
        QSKIP("no PostgreSQL test server (TESSARINE_PG_HOST)");
    const QString error = m_db.create(QStringLiteral("tess_workstation"));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    auto g = EngineDatabases::gateway(m_db.pg);
    const QString set = EngineDatabases::execError(
        *g, QStringLiteral("update users set UPassword = '%1' where UserName = 'admin'").arg(PasswordHash::hash(kAdminPassword)));
    QVERIFY2(set.isEmpty(), qPrintable(set));
}

void tst_PgWorkstation::cleanupTestCase() { m_db.drop(); }

// Removes the settings file so no server choice from an earlier test remains, then installs a
// fresh prompter and keyring.
void tst_PgWorkstation::init()
{
    QFile::remove(m_home.filePath(QStringLiteral("Tessarine.ini")));
    ProgramFolder::setPath(m_home.path());
    AppState::instance().reset();
    m_prompter = std::make_shared<ScriptedPrompter>();
    Prompter::install(m_prompter);
    m_keyring = std::make_shared<FakeKeyring>();
    AppState::instance().keyring = m_keyring;
}

// The window is destroyed before the shared state is reset, and the prompter is removed.
void tst_PgWorkstation::cleanup()
{
    m_main.reset();
    AppState::instance().reset();
    Prompter::install(nullptr);
}

// quitNow is replaced by a function that does nothing before the window is shown.
MainWindow *tst_PgWorkstation::openMain()
{
    m_main = std::make_unique<MainWindow>();
    StartUp::setUpState(m_main.get());
    m_main->quitNow = [] {};
    m_main->show();
    return m_main.get();
}

QString tst_PgWorkstation::settingsText() const
{
    QFile f(m_home.filePath(QStringLiteral("Tessarine.ini")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The gateway has to report connection kind "2" before the company is added.
void tst_PgWorkstation::addAndEditSeenElsewhere(const QString &name)
{
    DataGateway &g = *AppState::instance().gateway;
    QCOMPARE(g.connectionKind(), QStringLiteral("2"));
    Recordset rs;
    QVERIFY(g.openRecordset(rs, QStringLiteral("select * from company where PKey=0")));
    rs.addNew();
    rs.setValue(QStringLiteral("CompanyName"), name);
    int key = 0;
    // saveRecord inserts the new company and writes its key into key, which the check below reads
    // back.
    DataStatus st = InsertProtocol::saveRecord(g, rs, QStringLiteral("company"), AppState::instance().user.userKey, &key);
    QVERIFY2(st, qPrintable(st.text()));
    rs.setValue(QStringLiteral("CompanyName"), name + QStringLiteral(" Ltd"));
    st = g.saveRecordset(rs);
    QVERIFY2(st, qPrintable(st.text()));

    // A separate gateway opened from the test's own settings reads the row, so the rename must
    // already be stored on the server.
    auto other = EngineDatabases::gateway(m_db.pg);
    QCOMPARE(EngineDatabases::scalar(*other, QStringLiteral("select CompanyName from company where PKey=%1").arg(key))
                 .toString(),
             name + QStringLiteral(" Ltd"));
}

void tst_PgWorkstation::connectThroughTheWindow()
{
    MainWindow *w = openMain();
    // The server is held as host:port; value returns an empty string if a part is missing.
    const QStringList server = m_db.pg.server.split(QLatin1Char(':'));
    bool sawDialog = false, sawLogin = false;
    // The handler answers the server dialog, and the login handler is registered before OK is
    // pressed, so the login form that opens at once is filled in too.
    whenModal([&](QWidget *dialog) {
        sawDialog = dialog->objectName() == QStringLiteral("dlgPgServer");
        edit(dialog, "txtHost")->setText(server.value(0));
        edit(dialog, "txtPort")->setText(server.value(1));
        edit(dialog, "txtDatabase")->setText(m_db.pg.database);
        edit(dialog, "txtUser")->setText(m_db.pg.user);
        edit(dialog, "txtPassword")->setText(QStringLiteral("role secret"));
        auto *ssl = dialog->findChild<QComboBox *>(QStringLiteral("cmbSslMode"));
        ssl->setCurrentIndex(ssl->findData(QStringLiteral("disable")));
        whenModal([&](QWidget *login) {
            sawLogin = true;
            logInAsAdmin(login);
        });
        dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    });
    // Triggering the menu action opens the server dialog, which the handler above answers.
    w->findChild<QAction *>(QStringLiteral("mnuPostgres"))->trigger();

    QVERIFY(sawDialog);
    QVERIFY(sawLogin); // at once, not at the next click
    // No message may have been shown; on failure the texts of all messages are printed.
    QVERIFY2(m_prompter->shown.isEmpty(), qPrintable(m_prompter->texts().join(u'|')));
    QVERIFY(Session::isLoggedIn());
    QVERIFY(w->findChild<QAction *>(QStringLiteral("mnuPostgres"))->isChecked());
    QVERIFY(!w->findChild<QAction *>(QStringLiteral("mnuLocal"))->isChecked());
    QCOMPARE(w->mdiArea()->subWindowList().size(), 1); // the calendar

    const IniFile ini = programSettings();
    QVERIFY(PgServerSettings::inUse(ini));
    const PgServerSettings stored = PgServerSettings::load(ini);
    QCOMPARE(stored.database, m_db.pg.database);
    QCOMPARE(stored.sslMode, QStringLiteral("disable"));
    QCOMPARE(m_keyring->entries.value(stored.keyringAccount()), QStringLiteral("role secret"));
    // The role's password is found in the keyring under the stored account, and never in the
    // settings file.
    QVERIFY(!settingsText().contains(QStringLiteral("role secret")));
    addAndEditSeenElsewhere(QStringLiteral("Chosen in the window"));

    // The next start goes straight to the server, password from the keyring.
    m_main.reset();
    // Shared state is reset as at a new start, but the same keyring is attached again so the
    // password saved above can be found.
    AppState::instance().reset();
    AppState::instance().keyring = m_keyring;
    w = openMain();
    whenModal(logInAsAdmin);
    w->startUp();
    QVERIFY(Session::isLoggedIn());
    QCOMPARE(AppState::instance().gateway->connection().password, QStringLiteral("role secret"));
    addAndEditSeenElsewhere(QStringLiteral("After a restart"));
}

// A password given inside --pg is used for the connection but is written neither to the settings
// file nor to the keyring.
void tst_PgWorkstation::startWithPgArgument()
{
    MainWindow *w = openMain();
    const QStringList server = m_db.pg.server.split(QLatin1Char(':'));
    const QString conninfo = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password='given here'")
                                 .arg(server.value(0), server.value(1), m_db.pg.database, m_db.pg.user);
    QString error;
    QVERIFY2(StartUp::applyArguments({QStringLiteral("tessarine"), QStringLiteral("--pg"), conninfo}, w, &error),
             qPrintable(error));
    whenModal(logInAsAdmin);
    w->startUp();
    QVERIFY(Session::isLoggedIn());
    QVERIFY(w->findChild<QAction *>(QStringLiteral("mnuPostgres"))->isChecked());
    QCOMPARE(AppState::instance().gateway->connection().password, QStringLiteral("given here"));
    QVERIFY(!settingsText().contains(QStringLiteral("given here")));
    QVERIFY(m_keyring->entries.isEmpty());
    addAndEditSeenElsewhere(QStringLiteral("Rolled out"));
}

void tst_PgWorkstation::malformedPgArgument_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    QTest::newRow("no value") << QStringList{QStringLiteral("--pg")} << QStringLiteral("--pg needs");
    QTest::newRow("no database") << QStringList{QStringLiteral("--pg"), QStringLiteral("host=office")}
                                 << QStringLiteral("dbname");
    // The option is also accepted as --pg=value, and a port that is not a number is named in the
    // error.
    QTest::newRow("bad port") << QStringList{QStringLiteral("--pg=dbname=t port=x")} << QStringLiteral("port");
    QTest::newRow("unterminated") << QStringList{QStringLiteral("--pg"), QStringLiteral("dbname='t")}
                                  << QStringLiteral("unterminated");
}

void tst_PgWorkstation::malformedPgArgument()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    QString why;
    // Each row must fail and must leave no PostgreSQL server in the settings.
    QVERIFY(!StartUp::applyArguments(QStringList{QStringLiteral("tessarine")} + arguments, nullptr, &why));
    QVERIFY2(why.contains(error), qPrintable(why));
    QVERIFY(!PgServerSettings::inUse(programSettings()));
}

QTEST_MAIN(tst_PgWorkstation)
#include "tst_PgWorkstation.moc"
