#pragma once

#include "core/app/login/CurrentUser.h"
#include "core/app/login/Rights.h"

#include <QString>

#include <functional>

class QWidget;

namespace tess {

class DataGateway;
class ListWindow;

// What the list windows need of the running program: the gateway, who is
// logged in, and the rights. The main window fills it at start-up
// (registerListWindows); tests fill it directly.
struct ListEnvironment {
    std::function<DataGateway *()> gateway;
    std::function<CurrentUser()> currentUser;
    std::function<Rights()> rights;
    // Shows the login window modally; true when somebody is logged in after.
    std::function<bool()> ensureLogin;

    static ListEnvironment &instance();
};

// Places where the other parts of the list browser plug into the list
// window. Every hook is optional: an empty hook leaves the control doing
// nothing (or hidden, where noted).
struct ListWindowHooks {
    // Charts and time sheets. `chartToggled` runs when the kind's toggle
    // (chkGantt, chkGanttP, chkTimeSheet) changes; the chart part shows its
    // picture with ListWindow::setChartWidget() and removes it with
    // setChartWidget(nullptr). `redrawChart` runs instead of the list query
    // when a node is selected while the task Gantt chart is on, and on
    // RefereshGrid/AfterEdit while the material or account time sheet is on.
    // Without `chartToggled` the toggle is hidden.
    std::function<void(ListWindow &, bool on)> chartToggled;
    std::function<void(ListWindow &)> redrawChart;

    // Filters. `activeFilter` gives the WHERE fragment of the kind's
    // remembered filter when it is switched on, else "". `editFilter` shows
    // the kind's filter dialog modally and returns the new fragment ("" when
    // cancelled or switched off). Without them the Filter button is hidden.
    std::function<QString(const QString &kind)> activeFilter;
    std::function<QString(const QString &kind, QWidget *parent)> editFilter;

    // Record commands: New, Edit (double click, Enter), Delete.
    std::function<void(ListWindow &)> newRecord;
    std::function<void(ListWindow &)> editRecord;
    std::function<void(ListWindow &)> deleteRecords;

    // "Print List": `print` for the list, `printChart` while a chart or
    // time sheet is shown.
    std::function<void(ListWindow &)> print;
    std::function<void(ListWindow &)> printChart;
    // "Export...": the rows and columns shown, to a file. Without it the
    // button is hidden.
    std::function<void(ListWindow &)> exportList;

    // Main window services: mark the toolbar button of the active list,
    // open help at a context, and hold the reminder timer while a modal
    // dialog of the list is open (the returned function restores it).
    std::function<void(const QString &toolbarButton)> activeButton;
    std::function<void(int helpContext)> showHelp;
    std::function<std::function<void()>()> suspendReminders;

    static ListWindowHooks &instance();
};

// Holds the reminder timer for the life of a modal dialog.
class ReminderPause
{
public:
    ReminderPause();
    ~ReminderPause();
    ReminderPause(const ReminderPause &) = delete;
    ReminderPause &operator=(const ReminderPause &) = delete;

private:
    std::function<void()> m_restore;
};

} // namespace tess
