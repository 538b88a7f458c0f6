#pragma once

// Wires the list windows into the program: the main window's factory
// creates a ListWindow per kind, and the windows reach the process-wide
// state and the main window's services through ListEnvironment and
// ListWindowHooks. Call once at start-up, after the AppState is set up.
//
// Kept inline so that ui_lists does not link the main window's library;
// the program, which links both, compiles it.

#include "core/app/AppState.h"
#include "ui/app/HelpWindow.h"
#include "ui/app/ListWindowFactory.h"
#include "ui/app/MainWindow.h"
#include "core/data/Recordset.h"
#include "core/lists/ColumnSet.h"
#include "ui/lists/ListTableModel.h"
#include "ui/lists/ListWindowHooks.h"
#include "ui/lists/ListWindow.h"
#include "ui/reports/PrintGridReport.h"
#include "ui/reports/PrinterControl.h"
#include "ui/reports/ReportDestination.h"
#include "ui/reports/chart/listcharts/ListCharts.h"

#include <QApplication>
#include <QPointer>
#include <QTableView>
#include <QTimer>

namespace tess {

inline MainWindow *listMainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *main = qobject_cast<MainWindow *>(w))
            return main;
    }
    return nullptr;
}

// The printer orientation a list's printing changed belongs to the window
// and is put back when it closes.
class ListPrinterHolder : public QObject
{
public:
    explicit ListPrinterHolder(QObject *parent) : QObject(parent) { setObjectName(QStringLiteral("listPrinterControl")); }
    PrinterControl control;
};

inline void printListWindow(ListWindow &window)
{
    Recordset *rs = window.recordset();
    if (!rs || !rs->isOpen())
        return;
    auto *holder = static_cast<ListPrinterHolder *>(window.findChild<QObject *>(QStringLiteral("listPrinterControl")));
    if (!holder) {
        holder = new ListPrinterHolder(&window);
        QObject::connect(&window, &ListWindow::closing, holder, [holder] { holder->control.ReSetOrientation(); });
    }
    // The grid shows its own order; the report follows it.
    Recordset sorted;
    const Recordset *source = rs;
    const QString sortText = window.gridModel()->sortText();
    if (!sortText.isEmpty()) {
        sorted = rs->clone();
        try {
            sorted.setSort(sortText);
            source = &sorted;
        } catch (const DataError &) {
        }
    }
    const ListKindInfo &info = window.info();
    QTableView *grid = window.grid();
    const int dpi = grid->logicalDpiX() > 0 ? grid->logicalDpiX() : 96;
    ReportDestination destination;
    destination.kind = ReportDestination::Kind::Preview;
    destination.parent = &window;
    PrintListWindow(
        info.name, *source,
        [&info](int index) {
            return index >= 0 && index < int(info.columns.size())
                ? ListColumnEntry{info.columns[index].caption, info.columns[index].field}
                : ListColumnEntry{};
        },
        ColumnSet::read(info),
        [&window, grid, dpi](const QString &field) {
            for (int c = 1; c < window.fieldNames().size(); ++c) {
                if (window.fieldNames()[c].compare(field, Qt::CaseInsensitive) == 0)
                    return grid->columnWidth(c) * 1440 / dpi;
            }
            return 0;
        },
        holder->control, destination);
}

inline void registerListWindows()
{
    ListWindowFactory::registerListWindow([](RecordKind kind, QWidget *parent) -> QWidget * {
        auto *window = new ListWindow(parent);
        window->setKind(kind);
        return window;
    });

    ListEnvironment &env = ListEnvironment::instance();
    env.gateway = [] { return AppState::instance().gateway.get(); };
    env.currentUser = [] { return AppState::instance().user; };
    env.rights = [] { return AppState::instance().rights; };
    env.ensureLogin = [] {
        MainWindow *main = listMainWindow();
        return AppState::instance().user.loggedIn || (main && main->showLogin(false));
    };

    ListWindowHooks &hooks = ListWindowHooks::instance();
    if (!hooks.activeButton)
        hooks.activeButton = [](const QString &) {
            // The main window marks the button itself when a child window
            // becomes active (by the window's "tag").
        };
    if (!hooks.print)
        hooks.print = [](ListWindow &window) { printListWindow(window); };
    ListCharts::install(hooks);
    if (!hooks.showHelp)
        hooks.showHelp = [](int context) { HelpWindow::showContext(context); };
    if (!hooks.suspendReminders)
        hooks.suspendReminders = []() -> std::function<void()> {
            MainWindow *main = listMainWindow();
            if (!main || !main->reminderTimer())
                return {};
            QPointer<QTimer> timer = main->reminderTimer();
            const bool wasActive = timer->isActive();
            timer->stop();
            return [timer, wasActive] {
                if (timer && wasActive)
                    timer->start();
            };
        };
}

} // namespace tess
