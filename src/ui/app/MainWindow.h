#pragma once

#include "core/records/RecordKind.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <functional>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QTimer;
class QToolButton;

namespace tess {

// The main window: a frame for the list, calendar and editor windows, with
// the toolbar and the File, View and Help menus.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Shows the window in its stored state (normal, maximised, minimised).
    void showStored();
    // The load sequence after the window shows: database, login, rights,
    // calendar, reminder timer.
    void startUp();

    // Shows the login window modally; true when someone logged in.
    // `emptyPassword` asks for the password again and leaves the saved
    // login alone.
    bool showLogin(bool emptyPassword);
    // The login the data gateway asks for when a read finds nobody logged
    // in (or the web session gone, the reason says): after a successful one
    // the rights of whoever logged in apply.
    bool loginForData(const QString &reason = QString());
    // Replaces the login window (tests). loginReason() is what the window
    // shows above its boxes while it is up.
    std::function<bool(bool emptyPassword)> loginDialog;
    const QString &loginReason() const { return m_loginReason; }
    // Ends the program at once ("Exit"); tests replace it.
    std::function<void()> quitNow;
    // After connectDatabase() chose local or web mode: the login backend
    // that goes with it is put in place (set at start-up).
    std::function<void(bool webMode)> connectionChanged;

    // Opens (or brings to the front) the list window of a ListKind.
    QWidget *OpenListWindow(RecordKind kind);
    QWidget *openCalendar();
    // Toolbar buttons by the rights of the current user.
    void SetPermissions();
    // Marks the toolbar button of the active window's kind.
    void ActiveButton(const QString &kind);
    // After another database was chosen: close the other windows, reload the
    // rights, set the toolbar, open the calendar again.
    void afterDatabaseSwitch();
    // Reads "Web", "WebService", "Postgres" with the PostgreSQL server, and
    // "Database", and sets the gateway up.
    void connectDatabase();
    // The Connect check marks: the web database, else the PostgreSQL
    // server while it is the connection, else the local file.
    void setWebMenuChecks(bool webMode);
    // The password of a PostgreSQL server for this run (typed in the
    // window or given with --pg): used before the keyring's.
    void setPgPassword(const QString &account, const QString &password);

    QMdiArea *mdiArea() const { return m_mdi; }
    QToolButton *toolButton(const QString &caption) const;
    QTimer *reminderTimer() const { return m_reminderTimer; }
    int reminderPeriod() const { return m_reminderPeriod; }
    // The calendar options: minutes between reminder checks, and whether
    // the checks run at all.
    void setReminders(int minutes, bool on);
    QString databasePath() const { return m_databasePath; }
    // The help context of the active window (1000 for the main window).
    int activeHelpContext() const;

    // File, Exit: ends the program at once (also on SIGTERM).
    void onExit();

signals:
    // Every minute while reminders are on; the reminder service listens.
    void reminderTick();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void buildToolbar();
    void afterLogin();
    void onUsers();
    void onFormFont();
    void onSubWindowActivated(QMdiSubWindow *sub);
    QWidget *showChild(const QString &kind, const std::function<QWidget *()> &create);
    bool closeChildren();
    void savePlacement();
    void placeForFirstStart();
    void startReminderTimer();

    QMdiArea *m_mdi;
    QHash<QString, QToolButton *> m_buttons;        // by caption
    QHash<QString, QPointer<QMdiSubWindow>> m_children; // by window tag: the kind's name, or "Calendar"
    QAction *m_localAction = nullptr;
    QAction *m_webAction = nullptr;
    QAction *m_pgAction = nullptr;
    bool m_usingPg = false;
    QString m_pgPasswordAccount;
    QString m_pgPassword;
    QTimer *m_reminderTimer;
    int m_reminderPeriod = 5;
    QString m_loginReason; // while the gateway's login is up
    int m_buttonWidth = 0;
    QString m_databasePath;
    bool m_exiting = false;
};

} // namespace tess
