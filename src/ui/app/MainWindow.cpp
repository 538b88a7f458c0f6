/*
 * Builds the program's frame window. It has an MDI area for the list and calendar windows, a
 * toolbar with one equal-width button per record kind plus the calendar, and File, View and Help
 * menus whose database, backup and import items hand off to MainCommands handlers by id. startUp()
 * runs connectDatabase(), then the login, then afterLogin(), which loads the rights, sets the
 * toolbar through SetPermissions(), opens the calendar and starts the reminder timer. m_children
 * keeps one child window per tag, so opening a kind again raises the window already there. Closing
 * first asks every child and top-level window, then logs out and saves the placement.
 */
#include "MainWindow.h"

#include "FormFont.h"
#include "HelpWindow.h"
#include "ListWindowFactory.h"
#include "MainCommands.h"
#include "WindowRoutines.h"
#include "AboutDialog.h"
#include "LoginDialog.h"
#include "StartUp.h"
#include "core/app/AppState.h"
#include "core/app/ColorByName.h"
#include "core/calendar/ReminderClock.h"
#include "core/app/MailLink.h"
#include "core/app/settings/DefaultDatabase.h"
#include "core/app/settings/PgServerSettings.h"
#include "core/app/passwords/Keyring.h"
#include "core/app/Prompter.h"
#include "core/app/Session.h"
#include "core/app/settings/Settings.h"
#include "core/app/settings/WindowPlacement.h"
#include "core/data/DataGateway.h"
#include "core/app/login/WebLoginBackend.h"
#include "core/lists/ListKind.h"
#include "core/reports/WindowsColor.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QShortcut>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

// Kept outside namespace tess, where Q_INIT_RESOURCE must be used; it makes the
// ":/tessarine/icons/..." paths below resolvable.
static void initAppResources() { Q_INIT_RESOURCE(icons); }

namespace tess {

namespace {
// Settings section holding "Web", "WebService", "Database", "ReminderPeriod" and "Reminder".
const QString kSection = QStringLiteral("VavezavEain");

// One toolbar button: the caption is also its key in m_buttons and the suffix of its "act"/"btn"
// object names; icon is the SVG file name under :/tessarine/icons/.
struct ButtonEntry {
    const char *caption;
    std::optional<RecordKind> kind; // none: the calendar
    const char *icon;
};
// Toolbar order, left to right.
const ButtonEntry kButtons[] = {
    {"Projects", RecordKind::Project, "projects"},    {"Tasks", RecordKind::Task, "tasks"},
    {"Companies", RecordKind::Company, "companies"},  {"Persons", RecordKind::Person, "persons"},
    {"Materials", RecordKind::Material, "materials"}, {"Money", RecordKind::Account, "money"},
    {"Documents", RecordKind::Document, "documents"}, {"Calendar", std::nullopt, "calendar"},
    {"Users", RecordKind::User, "users"},
};

// The window tag of a button's kind: its stored spelling, "Calendar" for
// the calendar window.
QString tagOf(const ButtonEntry &b) { return b.kind ? recordKindName(*b.kind) : QStringLiteral("Calendar"); }

// Case-insensitive, so a tag of "calendar" still finds the "Calendar" button; an unknown tag gives
// an empty caption, and ActiveButton then marks no button.
QString buttonOfTag(const QString &tag)
{
    for (const ButtonEntry &b : kButtons)
        if (tag.compare(tagOf(b), Qt::CaseInsensitive) == 0)
            return QLatin1String(b.caption);
    return {};
}

// A logical DPI of zero or less falls back to 96, so placement and twips conversions always get a
// positive DPI.
double dpiOf(const QWidget *w) { return w->logicalDpiX() > 0 ? w->logicalDpiX() : 96.0; }
} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent), m_mdi(new QMdiArea(this)), m_reminderTimer(new QTimer(this))
{
    initAppResources();
    setObjectName(QStringLiteral("MainForm1"));
    setWindowTitle(QStringLiteral("Tessarine"));
    setWindowIcon(QIcon(QStringLiteral(":/tessarine/icons/tessarine.svg")));
    // 1000 is what activeHelpContext() returns when no other window supplies a context.
    setProperty("helpContext", 1000);
    m_mdi->setObjectName(QStringLiteral("MDIArea"));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);
    m_reminderTimer->setObjectName(QStringLiteral("LongTimer1"));
    // Only the initial interval: the timer is not started here, and startReminderTimer() passes
    // its own first delay.
    m_reminderTimer->setInterval(60000);
    // Resetting the interval on every tick re-aligns the next one to the minute instead of letting
    // a fixed 60-second interval drift.
    connect(m_reminderTimer, &QTimer::timeout, this, [this] {
        // Each tick lands just after a full minute, however late the last
        // one was or however long a modal dialog held the timer.
        m_reminderTimer->setInterval(ReminderClock::msecsToNextMinute(QTime::currentTime()));
        emit reminderTick();
    });
    // Activating a child window marks its kind's toolbar button.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &MainWindow::onSubWindowActivated);

    // buildToolbar() must run before the placement below, because placeForFirstStart() reads the
    // toolbar, m_buttons and m_buttonWidth that it fills in.
    buildMenus();
    buildToolbar();

    // The default login: a modal LoginDialog showing m_loginReason, which can also ask for the
    // PostgreSQL server password while that server is the connection.
    loginDialog = [this](bool emptyPassword) {
        LoginDialog login(this);
        login.setEmptyPsw(emptyPassword);
        login.setReason(m_loginReason);
        if (m_usingPg)
            login.askServerPassword = [this] { return StartUp::askPgPassword(this); };
        login.exec();
        return login.LoginSucceeded();
    };
    // Ends the event loop with code 0; it sends no close event, so closeEvent's checks are not run
    // from here.
    quitNow = [] { QCoreApplication::exit(0); };

    // A stored placement is converted to pixels at this window's DPI; with none stored, the window
    // is sized from the screen instead.
    const IniFile settings = programSettings();
    if (WindowPlacement::isStored(settings)) {
        const QRect r = WindowPlacement::load(settings).toPixels(dpiOf(this));
        move(r.topLeft());
        resize(r.size());
    } else {
        placeForFirstStart();
    }
}

void MainWindow::placeForFirstStart()
{
    // Most of the screen, and never narrower than the toolbar, so that no
    // button hides behind its overflow.
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // Before a login the toolbar shows only some buttons: count them all.
    const QToolBar *bar = findChild<QToolBar *>(QStringLiteral("Toolbar1"));
    // Found by the object name buildToolbar() gave it, so this needs the toolbar already built.
    const QMargins margins = bar->layout()->contentsMargins();
    // For example, 9 buttons 70 pixels wide with spacing 4 give 9 × 74 = 666, plus the layout
    // margins, two frame widths, two item margins and 16 spare pixels.
    const int toolbarWidth = int(m_buttons.size()) * (m_buttonWidth + bar->layout()->spacing()) + margins.left()
        + margins.right() + 2 * style()->pixelMetric(QStyle::PM_ToolBarFrameWidth)
        + 2 * style()->pixelMetric(QStyle::PM_ToolBarItemMargin) + 16;
    // 90% of the available area, e.g. 1920×1040 gives 1728×936; the expansion then only ever
    // widens it, since its height is 0.
    QSize size = QSize(available.width() * 9 / 10, available.height() * 9 / 10).boundedTo(available.size());
    size = size.expandedTo(QSize(toolbarWidth, 0));
    resize(size);
    move(available.center() - QPoint(size.width() / 2, size.height() / 2));
}

MainWindow::~MainWindow() = default;

void MainWindow::buildMenus()
{
    // Creates the action, names it and connects triggered to the slot, which can be a member
    // function pointer or a lambda.
    auto add = [this](QMenu *menu, const QString &caption, const QString &name, auto slot) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    // Each menu item captures its own id by value; run()'s result is ignored, since it already
    // tells the user when no handler is registered.
    auto command = [this](const QString &id) { return [this, id] { MainCommands::run(id, this); }; };

    QMenu *file = menuBar()->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    add(file, QStringLiteral("New"), QStringLiteral("mnuNew"), command(MainCommands::NewDatabase));
    QMenu *connectMenu = file->addMenu(QStringLiteral("Connect"));
    connectMenu->setObjectName(QStringLiteral("mnuConnect"));
    m_localAction = add(connectMenu, QStringLiteral("Local Database file"), QStringLiteral("mnuLocal"),
                        command(MainCommands::LocalDatabase));
    m_webAction = add(connectMenu, QStringLiteral("Remote Web database"), QStringLiteral("mnuWeb"),
                      command(MainCommands::WebDatabase));
    m_pgAction = add(connectMenu, QStringLiteral("PostgreSQL server"), QStringLiteral("mnuPostgres"),
                     command(MainCommands::PgDatabase));
    // Checkable so that setWebMenuChecks() can show which of the three connections is current.
    m_localAction->setCheckable(true);
    m_webAction->setCheckable(true);
    m_pgAction->setCheckable(true);
    add(file, QStringLiteral("Backup"), QStringLiteral("mnuBackup"), command(MainCommands::Backup));
    add(file, QStringLiteral("Restore"), QStringLiteral("mnuRestore"), command(MainCommands::Restore));
    add(file, QStringLiteral("Form Font"), QStringLiteral("mnuFormFont"), &MainWindow::onFormFont);
    add(file, QStringLiteral("Import Contacts from vCard files"), QStringLiteral("mnuImportContacts"),
        command(MainCommands::ImportContacts));
    add(file, QStringLiteral("Import Tasks from iCalendar files"), QStringLiteral("mnuImportTasks"),
        command(MainCommands::ImportTasks));
    add(file, QStringLiteral("Import Calendar from iCalendar files"), QStringLiteral("mnuImportCalendar"),
        command(MainCommands::ImportCalendar));
    add(file, QStringLiteral("Import Documents from E-mails"), QStringLiteral("mnuImportEmail"),
        command(MainCommands::ImportEmail));
    file->addSeparator();
    QAction *sendEmail = add(file, QStringLiteral("Send Email"), QStringLiteral("mnuSendEmail"),
                             [] { composeMail(MailLink::supportAddress(), QStringLiteral("From_Tessarine"), QString()); });
    // Offered only where an address to write to has been set up.
    const auto showSendEmail = [sendEmail] { sendEmail->setVisible(!MailLink::supportAddress().isEmpty()); };
    showSendEmail();
    connect(file, &QMenu::aboutToShow, this, showSendEmail);
    add(file, QStringLiteral("Exit"), QStringLiteral("mnuExit"), &MainWindow::onExit);

    QMenu *view = menuBar()->addMenu(QStringLiteral("View"));
    view->setObjectName(QStringLiteral("mnuView"));
    // The View menu lists the kinds in its own order and has no Users item: the users list opens
    // only from the toolbar, through onUsers().
    const struct {
        const char *caption, *name;
        std::optional<RecordKind> kind; // none: the calendar
    } items[] = {
        {"Project List", "mnuProjectList", RecordKind::Project}, {"Tasks of Project", "mnuTasks", RecordKind::Task},
        {"Calendar", "mnuCalendar", std::nullopt},              {"Persons", "mnuPersons", RecordKind::Person},
        {"Materials", "mnuMaterials", RecordKind::Material},    {"Money", "mnuMoney", RecordKind::Account},
        {"Documents", "mnuDocuments", RecordKind::Document},    {"Companies", "mnuCompanies", RecordKind::Company},
    };
    for (const auto &item : items) {
        const std::optional<RecordKind> kind = item.kind;
        // The kind is copied per item, so each action opens its own list; no kind opens the
        // calendar.
        add(view, QLatin1String(item.caption), QLatin1String(item.name), [this, kind] {
            if (kind)
                OpenListWindow(*kind);
            else
                openCalendar();
        });
    }

    QMenu *help = menuBar()->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    QAction *contents = add(help, QStringLiteral("Contents"), QStringLiteral("mnuContents"),
                            [this] { HelpWindow::showContext(activeHelpContext()); });
    // F1 itself is served in every window by HelpWindow::installF1Key(); here
    // it is only shown beside the item (and works while the menu is open).
    contents->setShortcut(QKeySequence(Qt::Key_F1));
    // Limited to the menu's own widget, so elsewhere the F1 that installF1Key() sets up is the one
    // that fires.
    contents->setShortcutContext(Qt::WidgetShortcut);
    HelpWindow::installF1Key();
    add(help, QStringLiteral("About"), QStringLiteral("mnuAbout"), [this] {
        AboutDialog about(this);
        about.exec();
    });
}

void MainWindow::buildToolbar()
{
    auto *bar = addToolBar(QStringLiteral("Toolbar"));
    bar->setObjectName(QStringLiteral("Toolbar1"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(32, 32));
    int widest = 0;
    for (const ButtonEntry &entry : kButtons) {
        const QString caption = QLatin1String(entry.caption);
        const std::optional<RecordKind> kind = entry.kind;
        QAction *action = bar->addAction(QIcon(QStringLiteral(":/tessarine/icons/%1.svg").arg(QLatin1String(entry.icon))),
                                         caption);
        action->setObjectName(QStringLiteral("act") + caption);
        // The QToolButton the toolbar created for the action; its size hint is read before any
        // width is fixed.
        auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action));
        button->setObjectName(QStringLiteral("btn") + caption);
        button->setAutoFillBackground(true);
        widest = qMax(widest, button->sizeHint().width());
        m_buttons.insert(caption, button);
        // Users goes through onUsers(), which asks for a password again, the calendar entry has no
        // kind, and every other kind opens its list.
        if (kind == RecordKind::User)
            connect(action, &QAction::triggered, this, &MainWindow::onUsers);
        else if (!kind)
            connect(action, &QAction::triggered, this, &MainWindow::openCalendar);
        else
            connect(action, &QAction::triggered, this, [this, k = *kind] { OpenListWindow(k); });
    }
    // All buttons of one size.
    for (QToolButton *b : std::as_const(m_buttons))
        b->setFixedWidth(widest);
    // Kept for placeForFirstStart(), which counts every button at this width, hidden or not.
    m_buttonWidth = widest;
    // Hides what the current user may not see; at start-up nobody is logged in yet.
    SetPermissions();
}

// Null for a caption that has no button.
QToolButton *MainWindow::toolButton(const QString &caption) const { return m_buttons.value(caption); }

void MainWindow::showStored()
{
    // Only the state is applied here; the constructor has already set the stored position and
    // size.
    switch (WindowPlacement::load(programSettings()).state) {
    case WindowPlacement::Maximised: showMaximized(); break;
    case WindowPlacement::Minimised: showMinimized(); break;
    default: show(); break;
    }
}

// Exactly one item ends up checked: web mode wins, then PostgreSQL while m_usingPg, else the local
// file.
void MainWindow::setWebMenuChecks(bool webMode)
{
    m_webAction->setChecked(webMode);
    m_pgAction->setChecked(!webMode && m_usingPg);
    m_localAction->setChecked(!webMode && !m_usingPg);
}

// Held only for this run; connectDatabase() uses it only when the account matches the server's
// keyring account.
void MainWindow::setPgPassword(const QString &account, const QString &password)
{
    m_pgPasswordAccount = account;
    m_pgPassword = password;
}

void MainWindow::connectDatabase()
{
    const IniFile ini = programSettings();
    // Only "1", after trimming, means web mode; a missing key reads as "0".
    const bool webMode = ini.read(kSection, QStringLiteral("Web"), QStringLiteral("0")).trimmed() == QLatin1String("1");
    const QString webBase = WebServiceAddress::webBase(ini.read(kSection, QStringLiteral("WebService")));
    m_databasePath = databasePathFromSetting(ini.read(kSection, QStringLiteral("Database")));
    const PgServerSettings server = PgServerSettings::load(ini);
    // PostgreSQL needs both the in-use setting and complete server settings; otherwise the local
    // database file is used.
    m_usingPg = PgServerSettings::inUse(ini) && server.isComplete();
    // Set even when there is no gateway, so the menu always matches the settings.
    setWebMenuChecks(webMode);
    if (auto gateway = AppState::instance().gateway) {
        ConnectionSettings settings;
        if (m_usingPg) {
            QString password;
            // Password order: the one given for this run for the same account, else the keyring's
            // when a keyring is available, else empty.
            if (m_pgPasswordAccount == server.keyringAccount())
                password = m_pgPassword;
            else if (const auto &keyring = AppState::instance().keyring; keyring && keyring->isAvailable())
                password = keyring->readPassword(server.keyringAccount()).value_or(QString());
            settings = server.connection(password);
        } else {
            settings.kind = QStringLiteral("1");
            settings.database = m_databasePath;
            // The local database password comes from its own section and key, with the gateway's
            // default when unset.
            settings.databasePassword = ini.read(DataGateway::databasePasswordSection(),
                                                 DataGateway::databasePasswordKey(),
                                                 DataGateway::defaultDatabasePassword());
        }
        gateway->setConnection(settings);
        gateway->setWebBase(webBase);
        gateway->setWebMode(webMode);
    }
    // Called even without a gateway, with the web mode just read.
    if (connectionChanged)
        connectionChanged(webMode);
}

void MainWindow::startUp()
{
    connectDatabase();
    // A cancelled or failed login leaves the window open with no child windows and the reminder
    // timer stopped.
    if (showLogin(false))
        afterLogin();
    else
        m_reminderTimer->stop();
}

bool MainWindow::showLogin(bool emptyPassword)
{
    // Without a login function nobody logs in, and the result is false.
    return loginDialog ? loginDialog(emptyPassword) : false;
}

bool MainWindow::loginForData(const QString &reason)
{
    // The reason is shown only during this one login and is cleared whatever its outcome.
    m_loginReason = reason;
    const bool loggedIn = showLogin(false);
    m_loginReason.clear();
    if (!loggedIn)
        return false;
    // A failure to load the rights is reported, but the login still counts and true is returned.
    if (DataStatus st = Session::loadRights(AppState::instance().user.userKey); !st)
        Prompter::instance().error(st.description, QStringLiteral("Tessarine"));
    SetPermissions();
    return true;
}

void MainWindow::afterLogin()
{
    if (DataStatus st = Session::loadRights(AppState::instance().user.userKey); !st)
        Prompter::instance().error(st.description, QStringLiteral("Tessarine"));
    SetPermissions();
    openCalendar();
    bool ok = false;
    // A non-number or a value of zero or less falls back to 5: " 10 " gives 10, "0" and "x" give
    // 5.
    const int period = readSetting(kSection, QStringLiteral("ReminderPeriod"), QStringLiteral("5")).trimmed().toInt(&ok);
    m_reminderPeriod = ok && period > 0 ? period : 5;
    // Read at every login: a login after a cancelled one must not switch
    // the reminders on against the setting.
    if (readSetting(kSection, QStringLiteral("Reminder"), QStringLiteral("1")).trimmed() == QLatin1String("0"))
        m_reminderTimer->stop();
    else
        startReminderTimer();
}

void MainWindow::startReminderTimer()
{
    // The first tick comes at the next full minute rather than a whole interval from now.
    m_reminderTimer->start(ReminderClock::msecsToNextMinute(QTime::currentTime()));
}

void MainWindow::setReminders(int minutes, bool on)
{
    // The period is only stored here for reminderPeriod(); a running timer keeps its minute
    // alignment and is not restarted.
    m_reminderPeriod = minutes > 0 ? minutes : 5;
    if (!on)
        m_reminderTimer->stop();
    else if (!m_reminderTimer->isActive())
        startReminderTimer();
}

// Hides the button's action rather than the button, so the toolbar closes the gap; the calendar
// entry has no kind and always stays visible.
void MainWindow::SetPermissions()
{
    const AppState &state = AppState::instance();
    for (const ButtonEntry &entry : kButtons) {
        QToolButton *button = m_buttons.value(QLatin1String(entry.caption));
        // Skips entries whose button does not exist yet.
        if (!button)
            continue;
        bool visible = true;
        if (entry.kind == RecordKind::User)
            visible = state.user.isAdministrator();
        else if (entry.kind)
            visible = state.user.loggedIn && Session::hasRight(recordKindInfo(*entry.kind).showRight);
        // A User button shows only for an administrator; any other kind needs a login and the
        // kind's show right.
        button->defaultAction()->setVisible(visible);
    }
}

void MainWindow::ActiveButton(const QString &kind)
{
    // An unknown tag matches no caption, which clears the mark from every button.
    const QString active = buttonOfTag(kind);
    // Raised tool buttons paint no palette background: a style sheet does.
    const QString green = colorFromWindows(colorByName(QStringLiteral("green"))).name();
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        const bool isActive = it.key() == active;
        it.value()->setStyleSheet(isActive ? QStringLiteral("QToolButton { background-color: %1; }").arg(green)
                                           : QString());
        // The "active" property records the same mark where the style sheet cannot be read back.
        it.value()->setProperty("active", isActive);
    }
}

void MainWindow::onSubWindowActivated(QMdiSubWindow *sub)
{
    // sub is null when no child window is active any more; the marks then stay as they were.
    if (sub && sub->widget())
        ActiveButton(sub->widget()->property("tag").toString());
}

QWidget *MainWindow::showChild(const QString &kind, const std::function<QWidget *()> &create)
{
    // The QPointer turns null once the window is deleted on close, so closing a child and
    // reopening its kind creates a fresh window.
    QMdiSubWindow *sub = m_children.value(kind);
    if (!sub) {
        // create() runs only when no window of this tag exists, and only a new window gets the
        // form font.
        QWidget *w = create();
        sub = m_mdi->addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowTitle(w->windowTitle());
        sub->setWindowIcon(w->windowIcon());
        m_children.insert(kind, sub);
        applyFormFont(w);
    }
    const bool mainNormal = !isMaximized() && !isMinimized();
    const bool childNormal = !sub->isMaximized() && !sub->isMinimized();
    // With both the frame and the child in normal state, the child fills the MDI viewport less a
    // 100-twip margin (about 7 pixels at 96 DPI) and sits 10 twips from the corner.
    if (mainNormal && childNormal) {
        const double dpi = dpiOf(this);
        const QSize inner = m_mdi->viewport()->size();
        const int margin = twipsToPixels(100, dpi);
        QSize size = sub->size();
        // A viewport 150 twips wide or 200 twips high or less keeps the child's own width or
        // height.
        if (inner.width() > twipsToPixels(150, dpi))
            size.setWidth(inner.width() - margin);
        if (inner.height() > twipsToPixels(200, dpi))
            size.setHeight(inner.height() - margin);
        sub->resize(size);
        sub->move(twipsToPixels(10, dpi), twipsToPixels(10, dpi));
        sub->show();
    } else if (isMaximized()) {
        sub->showMaximized();
    } else {
        sub->show();
    }
    sub->raise();
    m_mdi->setActiveSubWindow(sub);
    return sub->widget();
}

QWidget *MainWindow::OpenListWindow(RecordKind kind)
{
    // Nobody logged in: the login comes first, and afterLogin() also opens the calendar before the
    // requested list is shown.
    if (!Session::isLoggedIn()) {
        showLogin(false);
        if (!Session::isLoggedIn())
            return nullptr;
        afterLogin();
    }
    // The toolbar hides what the rights forbid; the menu and every other road
    // in must not open it either.
    const bool allowed = kind == RecordKind::User ? AppState::instance().user.isAdministrator()
                                                  : Session::hasRight(recordKindInfo(kind).showRight);
    if (!allowed) {
        // The warning falls back to the kind's stored name when it has no list info.
        const ListKindInfo *info = listKindInfo(kind);
        Prompter::instance().warn(QStringLiteral("You have no right to see the list of %1.")
                                      .arg(info ? info->pluralName : recordKindName(kind)),
                                  QStringLiteral("Tessarine"));
        return nullptr;
    }
    return showChild(recordKindName(kind), [kind] { return ListWindowFactory::createListWindow(kind, nullptr); });
}

QWidget *MainWindow::openCalendar()
{
    // After a login here, afterLogin() has already opened the calendar through a second call, so
    // the window is only looked up; null if that did not happen.
    if (!Session::isLoggedIn()) {
        showLogin(false);
        if (!Session::isLoggedIn())
            return nullptr;
        afterLogin();
        return m_children.value(QStringLiteral("Calendar")) ? m_children.value(QStringLiteral("Calendar"))->widget()
                                                             : nullptr;
    }
    return showChild(QStringLiteral("Calendar"), [] { return ListWindowFactory::createCalendarWindow(nullptr); });
}

void MainWindow::onUsers()
{
    // The users list always asks for the password again, and another user
    // may log in here: the rights follow whoever did.
    m_loginReason = QStringLiteral("Administrators only: log in as an administrator");
    // true asks for the password again, so the last login is not reused for the users list.
    const bool loggedIn = showLogin(true);
    m_loginReason.clear();
    if (!loggedIn)
        return;
    if (DataStatus st = Session::loadRights(AppState::instance().user.userKey); !st)
        Prompter::instance().error(st.description, QStringLiteral("Tessarine"));
    SetPermissions();
    // OpenListWindow() checks for an administrator again and warns when whoever logged in is not
    // one.
    OpenListWindow(RecordKind::User);
}

void MainWindow::afterDatabaseSwitch()
{
    // The result of close() is ignored here: a window that refuses to close stays open.
    for (QMdiSubWindow *sub : m_mdi->subWindowList(QMdiArea::CreationOrder))
        sub->close();
    if (Session::isLoggedIn()) {
        if (DataStatus st = Session::loadRights(AppState::instance().user.userKey); !st)
            Prompter::instance().error(st.description, QStringLiteral("Tessarine"));
    } else {
        // With nobody logged in, no rights remain, so SetPermissions() hides every list button.
        AppState::instance().rights = Rights::none();
    }
    SetPermissions();
    // Asks for a login first when nobody is logged in.
    openCalendar();
}

void MainWindow::onFormFont()
{
    // The choice is copied from the settings and copied back only on OK; windows already open keep
    // their font, since showChild() applies it only to new ones.
    FontSettings &fonts = AppState::instance().fonts;
    Prompter::FontChoice choice;
    choice.name = fonts.name;
    choice.size = fonts.size;
    choice.bold = fonts.bold;
    choice.italic = fonts.italic;
    choice.charset = fonts.charset;
    choice.color = fonts.foreColor;
    if (!Prompter::instance().chooseFont(choice))
        return; // cancelled: nothing changes
    fonts.name = choice.name;
    fonts.size = choice.size;
    fonts.bold = choice.bold;
    fonts.italic = choice.italic;
    fonts.charset = choice.charset;
    fonts.foreColor = choice.color;
    IniFile ini = programSettings();
    // When saving fails, the new font still stays in use for this run; only the settings file
    // misses it.
    if (!fonts.save(ini)) {
        QApplication::beep();
        Prompter::instance().error(QStringLiteral("The font could not be saved in %1.").arg(ini.path()),
                                   QStringLiteral("Error Message"));
    }
}

void MainWindow::onExit()
{
    // Makes closeEvent() accept at once, without asking the children, logging out or saving the
    // placement.
    m_exiting = true;
    if (quitNow)
        quitNow();
}

int MainWindow::activeHelpContext() const
{
    // A modal dialog comes before the active window; the first widget up its parent chain that has
    // a helpContext supplies it.
    QWidget *active = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    // The main window itself is skipped here, so the active MDI child's context wins over the
    // frame's 1000.
    if (active && active != this) {
        for (QWidget *w = active; w; w = w->parentWidget())
            if (w->property("helpContext").isValid())
                return w->property("helpContext").toInt();
    }
    if (QMdiSubWindow *sub = m_mdi->activeSubWindow())
        if (sub->widget() && sub->widget()->property("helpContext").isValid())
            return sub->widget()->property("helpContext").toInt();
    return property("helpContext").toInt();
}

bool MainWindow::closeChildren()
{
    // The most recent first; a window that refuses (unsaved changes the user
    // keeps) stops the shut-down before anything is written.
    const QList<QMdiSubWindow *> subs = m_mdi->subWindowList(QMdiArea::CreationOrder);
    // Newest first, in reverse creation order; the first refusal stops at once and leaves the rest
    // open.
    for (auto it = subs.crbegin(); it != subs.crend(); ++it)
        if (!(*it)->close())
            return false;
    // Other visible top-level windows must close too, or the shut-down stops.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top != this && top->isVisible() && !top->close())
            return false;
    return true;
}

void MainWindow::savePlacement()
{
    // The state is stored beside the rectangle, which is converted from pixels at the current DPI.
    const int state = isMinimized() ? WindowPlacement::Minimised
                                    : (isMaximized() ? WindowPlacement::Maximised : WindowPlacement::Normal);
    IniFile ini = programSettings();
    WindowPlacement::fromPixels(QRect(pos(), size()), state, dpiOf(this)).save(ini);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_exiting) {
        event->accept();
        return;
    }
    // Pending events are handled before the children are asked to close.
    QApplication::processEvents();
    if (!closeChildren()) {
        event->ignore();
        return;
    }
    // A failed logout is reported but does not stop the closing.
    if (DataStatus st = Session::logout(); !st)
        Prompter::instance().error(st.description, QStringLiteral("Tessarine"));
    savePlacement();
    m_reminderTimer->stop();
    event->accept();
}

} // namespace tess
