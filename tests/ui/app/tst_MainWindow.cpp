/*
 * Tests the main window with the login fixture and a FontPrompter installed over the fixture's
 * prompter. openMain() swaps in two hooks. The login hook records each emptyPassword flag and logs
 * on through Session as the user answerLoginsAs() chose, or refuses when none was chosen. quitNow
 * does nothing unless a test replaces it. Tests then run startUp(), trigger actions and menus by
 * object name, and check toolbar buttons, MDI subwindows, the program's settings file and the
 * Session state.
 */
#include "LoginFixture.h"
#include "ModalHelper.h"

#include "ui/app/HelpWindow.h"
#include "core/app/settings/IniFile.h"
#include "ui/app/ListWindowFactory.h"
#include "ui/app/MainWindow.h"
#include "ui/app/StartUp.h"
#include "core/app/Session.h"
#include "ui/app/WindowRoutines.h"
#include "ui/app/AboutDialog.h"
#include "ui/app/LoginDialog.h"
#include "core/app/dbfiles/DatabaseSettings.h"
#include "core/app/settings/DefaultDatabase.h"
#include "core/schema/DatabaseTarget.h"

#include <QPointer>
#include <QAction>
#include <QDialog>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using namespace tess;

// Answers the font dialog like a user would.
class FontPrompter : public ScriptedPrompter
{
public:
    // Counts each call and keeps what was offered. It cancels unless confirmFont is set; otherwise
    // it answers with `answer` in place of the offered choice.
    bool chooseFont(FontChoice &choice) override
    {
        ++fontDialogs;
        offered = choice;
        if (!confirmFont)
            return false;
        choice = answer;
        return true;
    }
    int fontDialogs = 0;
    bool confirmFont = false;
    FontChoice offered;
    FontChoice answer;
};

class tst_MainWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void menusAndToolbar();
    void startUpWithoutLogin();
    void startUpWithLogin();
    void rightsDecideToolbarAndLists();
    void listWindowIsReusedAndSized();
    void listWindowMaximisedWithTheMainWindow();
    void usersAsksForThePasswordAgain();
    void placementWrittenOnClose_data();
    void placementWrittenOnClose();
    void exitWritesNothing();
    void formFont();
    void helpAndAbout();
    void f1InEveryWindow_data();
    void f1InEveryWindow();
    void reminderOffAtEveryLogin();
    void sendEmailOnlyWithAnAddress();
    void firstStartOpensLargeWithEveryButton();
    void databaseSettingMeansOneThing_data();
    void databaseSettingMeansOneThing();
    void webDatabaseAsksItsLoginAtOnce();

private:
    MainWindow *openMain();
    // Logs in as `key` through a login window the test answers at once.
    void answerLoginsAs(int key);
    QStringList visibleButtons() const;

    std::unique_ptr<LoginFixture> m_fx;
    std::shared_ptr<FontPrompter> m_prompter;
    std::unique_ptr<MainWindow> m_main;
    QList<bool> m_loginRequests; // emptyPassword of each login window shown
    // 0 makes every login window refuse; any other value is a key among the fixture's users.
    int m_loginAs = 0;
};

void tst_MainWindow::init()
{
    m_fx = std::make_unique<LoginFixture>();
    m_prompter = std::make_shared<FontPrompter>();
    // Replaces the prompter the fixture installed, so messages are recorded by m_prompter, not by
    // m_fx->prompter.
    Prompter::install(m_prompter);
    // Key 1 has no right names yet is shown every list once logged on. Key 2 gets the Persons and
    // Tasks lists, and both users log on with "x".
    m_fx->users->add(1, QStringLiteral("admin"), QStringLiteral("x"), 0);
    m_fx->users->add(2, QStringLiteral("clerk"), QStringLiteral("x"), 1,
                     {QStringLiteral("PersonShow"), QStringLiteral("TaskShow")});
    m_loginRequests.clear();
    m_loginAs = 0;
}

void tst_MainWindow::cleanup()
{
    // The window goes before the fixture resets the app state.
    m_main.reset();
    m_fx.reset();
}

MainWindow *tst_MainWindow::openMain()
{
    // Any previous main window is destroyed here.
    m_main = std::make_unique<MainWindow>();
    m_main->loginDialog = [this](bool emptyPassword) {
        m_loginRequests << emptyPassword;
        if (!m_loginAs)
            return false;
        // The password is "x" for every user set up in init(). The hook returns true only for the
        // LoggedIn outcome, so a failed logon counts as a refused login.
        const LogonResult r = Session::logon(m_fx->users->users[m_loginAs].name, QStringLiteral("x"));
        return r.outcome == LogonResult::Outcome::LoggedIn;
    };
    m_main->quitNow = [] {};
    m_main->resize(900, 700);
    m_main->show();
    return m_main.get();
}

void tst_MainWindow::answerLoginsAs(int key) { m_loginAs = key; }

// Returns the captions of the toolbar's visible actions in toolbar order. Hidden ones are left
// out, so the list reflects the current rights.
QStringList tst_MainWindow::visibleButtons() const
{
    QStringList v;
    for (QAction *a : m_main->findChild<QToolBar *>(QStringLiteral("Toolbar1"))->actions())
        if (a->isVisible())
            v << a->text();
    return v;
}

void tst_MainWindow::menusAndToolbar()
{
    MainWindow *w = openMain();
    QCOMPARE(w->windowTitle(), QStringLiteral("Tessarine"));
    QStringList captions;
    for (QAction *a : w->findChild<QToolBar *>(QStringLiteral("Toolbar1"))->actions())
        captions << a->text();
    QCOMPARE(captions, QStringList({"Projects", "Tasks", "Companies", "Persons", "Materials", "Money", "Documents",
                                    "Calendar", "Users"}));
    QCOMPARE(w->toolButton(QStringLiteral("Projects"))->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    QVERIFY(!w->toolButton(QStringLiteral("Projects"))->icon().isNull());
    QCOMPARE(w->toolButton(QStringLiteral("Money"))->width(), w->toolButton(QStringLiteral("Calendar"))->width());

    // Separators come out as "-", so their place in the menu is checked too.
    auto items = [w](const char *menu) {
        QStringList t;
        for (QAction *a : w->findChild<QMenu *>(QLatin1String(menu))->actions())
            t << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return t;
    };
    QCOMPARE(items("mnuFile"), QStringList({"New", "Connect", "Backup", "Restore", "Form Font",
                                            "Import Contacts from vCard files", "Import Tasks from iCalendar files",
                                            "Import Calendar from iCalendar files", "Import Documents from E-mails", "-",
                                            "Send Email", "Exit"}));
    QCOMPARE(items("mnuConnect"), QStringList({"Local Database file", "Remote Web database", "PostgreSQL server"}));
    QCOMPARE(items("mnuView"), QStringList({"Project List", "Tasks of Project", "Calendar", "Persons", "Materials",
                                            "Money", "Documents", "Companies"}));
    QCOMPARE(items("mnuHelp"), QStringList({"Contents", "About"}));
    QCOMPARE(w->findChild<QAction *>(QStringLiteral("mnuContents"))->shortcut(), QKeySequence(Qt::Key_F1));
}

void tst_MainWindow::startUpWithoutLogin()
{
    // Web mode is stored before the window starts, and no login is chosen, so the login window is
    // asked for once and refused.
    writeSetting(QStringLiteral("VavezavEain"), QStringLiteral("Web"), QStringLiteral("1"));
    MainWindow *w = openMain();
    QList<bool> modes;
    w->connectionChanged = [&modes](bool webMode) { modes << webMode; };
    w->startUp();
    QCOMPARE(modes, QList<bool>({true})); // the web login is put in place before the login window
    QCOMPARE(m_loginRequests, QList<bool>({false}));
    QVERIFY(!w->reminderTimer()->isActive());
    QVERIFY(w->mdiArea()->subWindowList().isEmpty());
    // Without a login, only Calendar stays on the toolbar.
    QCOMPARE(visibleButtons(), QStringList({"Calendar"}));
    QVERIFY(w->findChild<QAction *>(QStringLiteral("mnuWeb"))->isChecked());
    QVERIFY(!w->findChild<QAction *>(QStringLiteral("mnuLocal"))->isChecked());
    // Every command asks for the login again and does nothing without one.
    QVERIFY(!w->OpenListWindow(RecordKind::Person));
    // The second request comes from the list command, which returns null when the login is
    // refused.
    QCOMPARE(m_loginRequests.size(), 2);
    // A read that asks for the login takes over the rights of who logged in.
    answerLoginsAs(2);
    // The clerk is chosen now, so the login this read asks for succeeds.
    QVERIFY(w->loginForData());
    // The clerk's two rights, plus Calendar.
    QCOMPARE(visibleButtons(), QStringList({"Tasks", "Persons", "Calendar"}));
}

void tst_MainWindow::startUpWithLogin()
{
    // A period of 15 is read at login and sets reminderPeriod(); the timer runs once the clerk is
    // logged in.
    writeSetting(QStringLiteral("VavezavEain"), QStringLiteral("ReminderPeriod"), QStringLiteral("15"));
    answerLoginsAs(2);
    MainWindow *w = openMain();
    w->startUp();
    QVERIFY(Session::isLoggedIn());
    QVERIFY(w->reminderTimer()->isActive());
    QCOMPARE(w->reminderPeriod(), 15);
    QVERIFY(w->findChild<QAction *>(QStringLiteral("mnuLocal"))->isChecked());
    // The calendar is the one window opened at login, and its toolbar button carries the "active"
    // property.
    QCOMPARE(w->mdiArea()->subWindowList().size(), 1); // the calendar
    QCOMPARE(w->mdiArea()->activeSubWindow()->widget()->property("tag").toString(), QStringLiteral("Calendar"));
    QVERIFY(w->toolButton(QStringLiteral("Calendar"))->property("active").toBool());

    // "Reminder" 0 keeps the timer off.
    writeSetting(QStringLiteral("VavezavEain"), QStringLiteral("Reminder"), QStringLiteral("0"));
    // openMain() destroys the first window. The new one asks for its own login, still the clerk,
    // and reads Reminder 0.
    MainWindow *again = openMain();
    again->startUp();
    QVERIFY(!again->reminderTimer()->isActive());
}

void tst_MainWindow::rightsDecideToolbarAndLists()
{
    answerLoginsAs(2);
    MainWindow *w = openMain();
    w->startUp();
    QCOMPARE(visibleButtons(), QStringList({"Tasks", "Persons", "Calendar"}));

    // The View menu offers every list, but the rights still decide.
    w->findChild<QAction *>(QStringLiteral("mnuProjectList"))->trigger();
    // The clerk has none of the Projects, Documents or Money rights, so each View command only
    // shows a message naming the list, and no list window opens.
    QCOMPARE(m_prompter->lastText(), QStringLiteral("You have no right to see the list of Projects."));
    w->findChild<QAction *>(QStringLiteral("mnuDocuments"))->trigger();
    QCOMPARE(m_prompter->lastText(), QStringLiteral("You have no right to see the list of Documents."));
    w->findChild<QAction *>(QStringLiteral("mnuMoney"))->trigger();
    QCOMPARE(m_prompter->lastText(), QStringLiteral("You have no right to see the list of Money accounts."));
    QVERIFY(!findListWindow(RecordKind::Project));
    w->findChild<QAction *>(QStringLiteral("mnuPersons"))->trigger();
    QVERIFY(findListWindow(RecordKind::Person));
    // The clerk has no right to the Users list either.
    QVERIFY(!w->OpenListWindow(RecordKind::User));

    // An administrator has every right, fields or not.
    Session::logout();
    // The administrator is logged on directly, without a login window. SetPermissions() then shows
    // every toolbar button again from the rights just loaded.
    answerLoginsAs(1);
    QVERIFY(Session::logon(QStringLiteral("admin"), QStringLiteral("x")).outcome == LogonResult::Outcome::LoggedIn);
    Session::loadRights(1);
    w->SetPermissions();
    QCOMPARE(visibleButtons(), QStringList({"Projects", "Tasks", "Companies", "Persons", "Materials", "Money",
                                            "Documents", "Calendar", "Users"}));
}

void tst_MainWindow::listWindowIsReusedAndSized()
{
    answerLoginsAs(1);
    MainWindow *w = openMain();
    w->startUp();
    QWidget *first = w->OpenListWindow(RecordKind::Task);
    QVERIFY(first);
    // The task list carries its kind in the "tag" property, whatever its object name.
    QCOMPARE(first->objectName(), QStringLiteral("PersonListF"));
    QCOMPARE(first->property("tag").toString(), QStringLiteral("Task"));
    auto *sub = qobject_cast<QMdiSubWindow *>(first->parentWidget());
    const QSize inner = w->mdiArea()->viewport()->size();
    // This converts 100 twips to pixels. At 96 dpi, 100 * 96 / 1440 = 6.67, which rounds to 7, so
    // the subwindow is 7 pixels smaller than the viewport each way.
    const int margin = qRound(100 * w->logicalDpiX() / 1440.0);
    QCOMPARE(sub->width(), inner.width() - margin);
    QCOMPARE(sub->height(), inner.height() - margin);
    QVERIFY(w->toolButton(QStringLiteral("Tasks"))->property("active").toBool());

    w->OpenListWindow(RecordKind::Person);
    // Opening Task again returns the same widget and activates its subwindow rather than adding a
    // fourth.
    QCOMPARE(w->OpenListWindow(RecordKind::Task), first); // reused, brought to the front
    QCOMPARE(w->mdiArea()->activeSubWindow(), sub);
    QCOMPARE(w->mdiArea()->subWindowList().size(), 3); // calendar, tasks, persons

    // A list window the user closed opens afresh.
    sub->close();
    // Deletes the closed subwindow now, so the next call cannot find it and must build a new one;
    // the count stays at three.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(w->OpenListWindow(RecordKind::Task));
    QCOMPARE(w->mdiArea()->subWindowList().size(), 3);
}

void tst_MainWindow::listWindowMaximisedWithTheMainWindow()
{
    answerLoginsAs(1);
    MainWindow *w = openMain();
    // The window is maximised before the login, so the list opened after it starts maximised too.
    w->showMaximized();
    w->startUp();
    QWidget *list = w->OpenListWindow(RecordKind::Company);
    QVERIFY(qobject_cast<QMdiSubWindow *>(list->parentWidget())->isMaximized());
}

void tst_MainWindow::usersAsksForThePasswordAgain()
{
    answerLoginsAs(2);
    MainWindow *w = openMain();
    w->startUp();
    // A plain user gets past the login but not into the users list.
    w->findChild<QAction *>(QStringLiteral("actUsers"))->trigger();
    // The clerk passes the login asked for with an empty password (the second entry, true) but
    // still gets no users list.
    QCOMPARE(m_loginRequests, QList<bool>({false, true}));
    QVERIFY(!findListWindow(RecordKind::User));

    // An administrator logging in there gets the administrator's rights.
    answerLoginsAs(1);
    // The same command, now answered as key 1, logs on as the administrator and opens the users
    // list, and the toolbar follows the new rights.
    w->findChild<QAction *>(QStringLiteral("actUsers"))->trigger();
    QVERIFY(findListWindow(RecordKind::User));
    QVERIFY(visibleButtons().contains(QStringLiteral("Users")));
    QVERIFY(visibleButtons().contains(QStringLiteral("Money")));
}

void tst_MainWindow::placementWrittenOnClose_data()
{
    QTest::addColumn<int>("state");
    QTest::newRow("normal") << 0;
    QTest::newRow("minimised") << 1;
    QTest::newRow("maximised") << 2;
}

void tst_MainWindow::placementWrittenOnClose()
{
    QFETCH(int, state);
    IniFile ini = programSettings();
    // This width is stored beforehand to show whether closing overwrote it.
    ini.write(QStringLiteral("VavezavEain"), QStringLiteral("MainWidth"), QStringLiteral("4321"));
    answerLoginsAs(1);
    MainWindow *w = openMain();
    w->startUp();
    w->move(30, 45);
    w->resize(800, 600);
    if (state == 1)
        w->showMinimized();
    else if (state == 2)
        w->showMaximized();
    QVERIFY(w->close());
    QVERIFY(!Session::isLoggedIn()); // logged out
    QVERIFY(w->mdiArea()->subWindowList().isEmpty() || !w->mdiArea()->subWindowList().first()->isVisible());
    // Keys that were never written read as "<missing>".
    auto key = [&](const char *k) { return ini.read(QStringLiteral("VavezavEain"), QLatin1String(k), QStringLiteral("<missing>")); };
    const double dpi = w->logicalDpiX();
    switch (state) {
    case 0:
        QCOMPARE(key("WindowState"), QStringLiteral("0"));
        // Pixels are stored as twips. At 96 dpi, left 30 becomes 30 * 1440 / 96 = 450, top 45
        // becomes 675, width 800 becomes 12000 and height 600 becomes 9000.
        QCOMPARE(key("MainLeft"), QString::number(qRound(30 * 1440 / dpi)));
        QCOMPARE(key("MainTop"), QString::number(qRound(45 * 1440 / dpi)));
        QCOMPARE(key("MainWidth"), QString::number(qRound(800 * 1440 / dpi)));
        QCOMPARE(key("MainHeight"), QString::number(qRound(600 * 1440 / dpi)));
        break;
    case 1:
        // A minimised window writes no placement at all: no state, and the earlier width stays.
        QCOMPARE(key("WindowState"), QStringLiteral("<missing>"));
        QCOMPARE(key("MainWidth"), QStringLiteral("4321"));
        break;
    case 2:
        // A maximised window writes only its state, 2; the stored size and position are left as
        // they were.
        QCOMPARE(key("WindowState"), QStringLiteral("2"));
        QCOMPARE(key("MainWidth"), QStringLiteral("4321"));
        QCOMPARE(key("MainTop"), QStringLiteral("<missing>"));
        break;
    }

    // Read back: the next main window starts where this one was left.
    if (state == 0) {
        // A new window, right after construction, turns the stored twips back into 800 x 600
        // pixels.
        MainWindow next;
        QCOMPARE(next.size(), QSize(800, 600));
    }
}

void tst_MainWindow::exitWritesNothing()
{
    answerLoginsAs(1);
    MainWindow *w = openMain();
    bool quit = false;
    // Replaced so the test can see that Exit calls it.
    w->quitNow = [&quit] { quit = true; };
    w->startUp();
    w->resize(500, 400);
    w->findChild<QAction *>(QStringLiteral("mnuExit"))->trigger();
    QVERIFY(quit);
    QVERIFY(w->close()); // what the ending event loop leaves behind runs no shut-down
    // Neither startUp(), Exit nor the close wrote a settings file, so no placement was stored.
    QVERIFY(!QFile::exists(programSettings().path()));
    QVERIFY(Session::isLoggedIn()); // no logout either
}

void tst_MainWindow::formFont()
{
    MainWindow *w = openMain();
    // The size offered to the font dialog is the current form font, 10.
    AppState::instance().fonts.size = 10;
    w->findChild<QAction *>(QStringLiteral("mnuFormFont"))->trigger();
    QCOMPARE(m_prompter->fontDialogs, 1);
    QCOMPARE(m_prompter->offered.size, 10.0);
    QVERIFY(!QFile::exists(programSettings().path())); // cancelled: nothing written
    QCOMPARE(AppState::instance().fonts.size, 10.0);

    m_prompter->confirmFont = true;
    // The name, size 12, bold and not italic go to the Main_Font section, with booleans written as
    // "True" and "False", and 255 is written as ForeColor. The field given as 0 is not checked.
    m_prompter->answer = {QStringLiteral("DejaVu Serif"), 12, true, false, 0, 255};
    w->findChild<QAction *>(QStringLiteral("mnuFormFont"))->trigger();
    QCOMPARE(AppState::instance().fonts.name, QStringLiteral("DejaVu Serif"));
    const IniFile ini = programSettings();
    QCOMPARE(ini.read(QStringLiteral("Main_Font"), QStringLiteral("FontName")), QStringLiteral("DejaVu Serif"));
    QCOMPARE(ini.read(QStringLiteral("Main_Font"), QStringLiteral("FontSize")), QStringLiteral("12"));
    QCOMPARE(ini.read(QStringLiteral("Main_Font"), QStringLiteral("FontBold")), QStringLiteral("True"));
    QCOMPARE(ini.read(QStringLiteral("Main_Font"), QStringLiteral("FontItalic")), QStringLiteral("False"));
    QCOMPARE(ini.read(QStringLiteral("Main_Font"), QStringLiteral("ForeColor")), QStringLiteral("255"));
}

void tst_MainWindow::helpAndAbout()
{
    answerLoginsAs(1);
    MainWindow *w = openMain();
    w->startUp();
    // Made active so the list opened next becomes the active subwindow, whose help context, 1010,
    // the help uses.
    QApplication::setActiveWindow(w);
    w->OpenListWindow(RecordKind::Person);
    QCOMPARE(w->activeHelpContext(), 1010);
    QCOMPARE(HelpWindow::pageFor(1010), QStringLiteral("lists.html"));
    QCOMPARE(HelpWindow::pageFor(1000), QStringLiteral("index.html"));
    // Each listed page must be a file in helpFolder(); a missing page's name is printed.
    for (const QString &page : {QStringLiteral("index.html"), QStringLiteral("login.html"), QStringLiteral("lists.html"),
                                QStringLiteral("editors.html"), QStringLiteral("backup.html"), QStringLiteral("person.html"),
                                QStringLiteral("company.html")})
        QVERIFY2(QFile::exists(QDir(HelpWindow::helpFolder()).filePath(page)), qPrintable(page));
    // Contents opens the help on the page for the active context, lists.html for the Person list.
    w->findChild<QAction *>(QStringLiteral("mnuContents"))->trigger();
    HelpWindow *shown = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *h = qobject_cast<HelpWindow *>(top); h && h->isVisible())
            shown = h;
    QVERIFY(shown);
    QCOMPARE(shown->currentPage(), QStringLiteral("lists.html"));
    // Screen readers hear the page's title, and Esc closes the window.
    QCOMPARE(shown->findChild<QWidget *>(QStringLiteral("txtHelp"))->accessibleName(), QStringLiteral("Working with lists"));
    QPointer<HelpWindow> help = shown;
    QTest::keyClick(shown->findChild<QWidget *>(QStringLiteral("txtHelp")), Qt::Key_Escape);
    // Closing may delete the window or only hide it; QTRY_VERIFY waits for either.
    QTRY_VERIFY(!help || !help->isVisible());

    AboutDialog about;
    QCOMPARE(about.windowTitle(), QStringLiteral("About Tessarine"));
    QCOMPARE(about.findChild<QLabel *>(QStringLiteral("lblVersion"))->text(),
             QStringLiteral("Version ") + QStringLiteral(TESSARINE_VERSION));
    about.findChild<QPushButton *>(QStringLiteral("cmdSysInfo"))->click();
    // The message is checked only when none of the three system tools is on the PATH; when one is
    // found, nothing is checked.
    if (QStandardPaths::findExecutable(QStringLiteral("hardinfo")).isEmpty()
        && QStandardPaths::findExecutable(QStringLiteral("kinfocenter")).isEmpty()
        && QStandardPaths::findExecutable(QStringLiteral("gnome-system-monitor")).isEmpty())
        QCOMPARE(m_prompter->lastText(), QStringLiteral("System Information Is Unavailable At This Time"));
}


namespace {
// Returns the first visible HelpWindow among all widgets, or null when none is shown.
HelpWindow *visibleHelpWindow()
{
    for (QWidget *top : QApplication::allWidgets())
        if (auto *h = qobject_cast<HelpWindow *>(top); h && h->isVisible())
            return h;
    return nullptr;
}
} // namespace

void tst_MainWindow::f1InEveryWindow_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("context");
    // The context comes from one of three places: the login window's own (1001), a dialog's
    // "helpContext" property (1002), or, without either, the main window's (1000).
    QTest::newRow("login window") << "login" << 1001;
    QTest::newRow("dialog with its own context") << "dialog 1002" << 1002;
    QTest::newRow("dialog without one: the main window's") << "dialog" << 1000;
}

void tst_MainWindow::f1InEveryWindow()
{
    QFETCH(QString, window);
    QFETCH(int, context);
    MainWindow *w = openMain();
    int seen = 0;
    bool helpUsable = false;
    // F1 pressed in a text box of a modal window, as a user would.
    whenModal([&](QWidget *modal) {
        QLineEdit *edit = modal->findChild<QLineEdit *>();
        QVERIFY(edit);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_F1);
        if (HelpWindow *help = visibleHelpWindow()) {
            seen = help->currentContext();
            // It belongs to the modal window it was asked from, which
            // would block any other window.
            helpUsable = help->isWindow() && help->parentWidget() == modal;
            help->close();
        }
        // Rejecting the modal window lets the blocked exec() below return; if no help window
        // appeared, seen stays 0 and helpUsable false, so both checks fail.
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
    });
    // exec() blocks until the callback registered above rejects the window.
    if (window == QLatin1String("login")) {
        LoginDialog login(w);
        login.exec();
    } else {
        QDialog dialog(w);
        // Gives the callback a text box to press F1 in; the dialog owns it and deletes it.
        new QLineEdit(&dialog);
        if (window.endsWith(QLatin1String("1002")))
            dialog.setProperty("helpContext", 1002);
        dialog.exec();
    }
    QCOMPARE(seen, context);
    QVERIFY(helpUsable);
}

void tst_MainWindow::reminderOffAtEveryLogin()
{
    writeSetting(QStringLiteral("VavezavEain"), QStringLiteral("Reminder"), QStringLiteral("0"));
    MainWindow *w = openMain();
    // With no login chosen, the startUp login is refused; Reminder 0 keeps the timer off either
    // way.
    w->startUp(); // the login is cancelled
    QVERIFY(!w->reminderTimer()->isActive());
    // A later login, asked for by a list command, keeps the setting too.
    answerLoginsAs(1);
    QVERIFY(w->OpenListWindow(RecordKind::Person));
    QVERIFY(Session::isLoggedIn());
    QVERIFY(!w->reminderTimer()->isActive());
}

void tst_MainWindow::sendEmailOnlyWithAnAddress()
{
    MainWindow *w = openMain();
    auto *file = w->findChild<QMenu *>(QStringLiteral("mnuFile"));
    QAction *send = w->findChild<QAction *>(QStringLiteral("mnuSendEmail"));
    // The action's visibility follows the SupportEmail setting each time the File menu is about to
    // show, and emitting aboutToShow does what opening the menu would.
    QVERIFY(!send->isVisible()); // no address set up: nothing to write to
    writeSetting(QStringLiteral("VavezavEain"), QStringLiteral("SupportEmail"), QStringLiteral("help@office.example"));
    emit file->aboutToShow();
    QVERIFY(send->isVisible());
    // An empty address hides the action again.
    writeSetting(QStringLiteral("VavezavEain"), QStringLiteral("SupportEmail"), QString());
    emit file->aboutToShow();
    QVERIFY(!send->isVisible());
}

void tst_MainWindow::firstStartOpensLargeWithEveryButton()
{
    // No placement stored: the first start.
    m_main = std::make_unique<MainWindow>();
    // Built without openMain(), so no login hook is set and showStored() places the window with
    // nothing stored.
    MainWindow *w = m_main.get();
    w->showStored();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // The window must be either maximised or at least 88% of this area each way: on 1000 x 800
    // that is 880 x 704.
    const QRect available = w->screen()->availableGeometry();
    // The old first start gave 10000 x 7000 twips, about 83% x 78% of the
    // offscreen test screen: more than that is asked.
    QVERIFY2(w->isMaximized() || (w->width() >= available.width() * 88 / 100 && w->height() >= available.height() * 88 / 100),
             qPrintable(QStringLiteral("%1x%2 on %3x%4").arg(w->width()).arg(w->height()).arg(available.width()).arg(available.height())));

    // Logs on as the administrator directly, then lays out the toolbar and runs pending events so
    // button geometry is current before it is measured.
    QVERIFY(Session::logon(QStringLiteral("admin"), QStringLiteral("x")).outcome == LogonResult::Outcome::LoggedIn);
    Session::loadRights(1);
    w->SetPermissions();
    auto *bar = w->findChild<QToolBar *>(QStringLiteral("Toolbar1"));
    bar->layout()->activate();
    QCoreApplication::processEvents();
    for (const QString &caption : {"Projects", "Tasks", "Companies", "Persons", "Materials", "Money", "Documents",
                                   "Calendar", "Users"}) {
        QToolButton *b = w->toolButton(caption);
        QVERIFY2(b->isVisible(), qPrintable(caption));
        // Each button is shown and lies wholly inside the toolbar.
        QVERIFY2(bar->rect().contains(b->geometry()), qPrintable(caption));
    }
    // Qt's extension button appears when actions do not fit, so it must be absent or hidden.
    auto *overflow = bar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
    QVERIFY(!overflow || !overflow->isVisible());
}

void tst_MainWindow::databaseSettingMeansOneThing_data()
{
    QTest::addColumn<QString>("stored"); // "<missing>": no key at all
    QTest::addColumn<QString>("expected"); // "<default>": program folder + tessarine.mdb
    // Missing, empty, blank or quoted empty values all mean the default file, and one pair of
    // single or double quotes around a path is removed.
    QTest::newRow("missing") << "<missing>" << "<default>";
    QTest::newRow("empty") << "" << "<default>";
    QTest::newRow("blank") << "   " << "<default>";
    QTest::newRow("empty in quotes") << "''" << "<default>";
    QTest::newRow("single quotes") << "'/data/office.mdb'" << "/data/office.mdb";
    QTest::newRow("double quotes") << "\"/data/office.mdb\"" << "/data/office.mdb";
    QTest::newRow("plain") << "/data/office.mdb" << "/data/office.mdb";
}

void tst_MainWindow::databaseSettingMeansOneThing()
{
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    // The "<missing>" row writes nothing, so no Database key exists.
    if (stored != QLatin1String("<missing>"))
        writeSetting(QStringLiteral("VavezavEain"), QStringLiteral("Database"), stored);
    if (expected == QLatin1String("<default>"))
        expected = ProgramFolder::filePath(QStringLiteral("tessarine.mdb"));
    MainWindow *w = openMain();
    // connectDatabase() reads the setting, and the main window, DatabaseSettings and
    // DatabaseTarget must then give the same path for each row.
    w->connectDatabase();
    // The main window, the database file commands and tessarine-admin agree.
    QCOMPARE(w->databasePath(), expected);
    QCOMPARE(DatabaseSettings(programSettings()).databasePath(), expected);
    QCOMPARE(DatabaseTarget::programDefault().sqliteFile, expected);
}

void tst_MainWindow::webDatabaseAsksItsLoginAtOnce()
{
    answerLoginsAs(1);
    MainWindow *w = openMain();
    w->startUp();
    QVERIFY(Session::isLoggedIn());
    // Counts the login requests so far, so the one the web switch brings can be counted.
    const qsizetype logins = m_loginRequests.size();
    // The program's own wiring, with a web database nobody answers at.
    StartUp::setUpState(w);
    // After the wiring, the Web command opens the web-service dialog, which this callback answers
    // with an address on port 1.
    whenModal([](QWidget *dialog) {
        QCOMPARE(dialog->objectName(), QStringLiteral("dlgWebService"));
        dialog->findChild<QLineEdit *>(QStringLiteral("txtAddress"))->setText(QStringLiteral("http://127.0.0.1:1/"));
        dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    });
    w->findChild<QAction *>(QStringLiteral("mnuWeb"))->trigger();
    // The local user is not the web database's: its login comes at once,
    // and without it no window is left half open.
    QCOMPARE(m_loginRequests.size(), logins + 1);
    // The hook answers as key 1 again, but that logon does not reach LoggedIn, so the session ends
    // logged out.
    QVERIFY(!Session::isLoggedIn());
    QVERIFY(w->mdiArea()->subWindowList().isEmpty());
    // Web mode stays chosen even though its login failed.
    QVERIFY(w->findChild<QAction *>(QStringLiteral("mnuWeb"))->isChecked());
}

QTEST_MAIN(tst_MainWindow)
#include "tst_MainWindow.moc"
