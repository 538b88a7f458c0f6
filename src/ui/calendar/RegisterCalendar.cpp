/*
 * Registers the calendar window's factory, starts a reminder service on the main window's reminder
 * ticks that uses its reminder period, and sends the options dialog's choices to the main window.
 */
#include "RegisterCalendar.h"

#include "CalendarOptionsDialog.h"
#include "CalendarWindow.h"
#include "EventEditor.h"
#include "ReminderService.h"
#include "ReminderWindow.h"

#include "ui/app/ListWindowFactory.h"
#include "ui/app/MainWindow.h"

#include <QTimer>

namespace tess {

void registerCalendar(MainWindow &main)
{
    ListWindowFactory::registerCalendarWindow([](QWidget *parent) { return new CalendarWindow(parent); });
    // Parented to the main window, which deletes it; the lambdas hold `main` by reference.
    auto *service = new ReminderService(&main, [&main] { return main.reminderPeriod(); });
    QObject::connect(&main, &MainWindow::reminderTick, service, &ReminderService::tick);
    CalendarOptionsDialog::apply() = [&main](int minutes, bool on) { main.setReminders(minutes, on); };
}

} // namespace tess
