/*
 * Connects the File menu's import commands to their handlers and runs the calendar import. The
 * e-mail, contact and task commands share openModal, which builds the window on the stack with the
 * main window as parent and blocks in exec until it closes. The calendar command asks for a file,
 * reads it with CalendarReader and passes its events to EventImporter while a BusyBackground guard
 * keeps the red background and the wait pointer up. registerImportCommands also installs the
 * picker hooks that the task and e-mail windows call for their "..." buttons.
 */
#include "ImportCommands.h"

#include "ImportForm.h"

#include "ContactImportWindow.h"
#include "EmailImportWindow.h"
#include "TaskImportWindow.h"

#include "core/app/ColorByName.h"
#include "ui/app/MainCommands.h"
#include "core/app/Prompter.h"
#include "core/import/CalendarReader.h"
#include "core/import/RecordImporters.h"
#include "ui/lists/ListWindowHooks.h"
#include "ui/lists/picker/PickerWindow.h"
#include "core/reports/WindowsColor.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace tess {

namespace {

// Restores the window's background and the pointer however the import ends.
class BusyBackground
{
public:
    // Saves the palette and the auto-fill flag before changing them so the destructor can put back
    // the window's own look. Auto-fill must be on or the red Window colour would not be painted.
    // With a null window only the pointer changes.
    explicit BusyBackground(QWidget *window) : m_window(window)
    {
        if (m_window) {
            m_palette = m_window->palette();
            m_autoFill = m_window->autoFillBackground();
            QPalette red = m_palette;
            red.setColor(QPalette::Window, colorFromWindows(colorByName(QStringLiteral("red"))));
            m_window->setAutoFillBackground(true);
            m_window->setPalette(red);
        }
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyBackground()
    {
        // One override cursor set in the constructor and one restored here keep the application's
        // cursor stack balanced.
        QApplication::restoreOverrideCursor();
        if (m_window) {
            m_window->setPalette(m_palette);
            m_window->setAutoFillBackground(m_autoFill);
        }
    }
    // Copying is deleted because a second guard would restore the cursor stack and the palette a
    // second time.
    BusyBackground(const BusyBackground &) = delete;
    BusyBackground &operator=(const BusyBackground &) = delete;

private:
    QWidget *m_window;
    QPalette m_palette;
    bool m_autoFill = false;
};

// The window is destroyed as soon as exec returns; its result is ignored.
template <typename Window>
void openModal(QWidget *mainWindow)
{
    Window window(mainWindow);
    window.exec();
}

} // namespace

void importCalendar(QWidget *mainWindow)
{
    const QString title = QStringLiteral("Import Calendar from iCalendar files");
    const auto &env = ListEnvironment::instance();
    // An unset gateway hook counts the same as having no open database.
    DataGateway *gateway = env.gateway ? env.gateway() : nullptr;
    if (!gateway) {
        Prompter::instance().error(QStringLiteral("No database is open."), title);
        return;
    }
    Prompter::FileDialog d;
    d.title = QStringLiteral("Open");
    d.filter = QStringLiteral("iCalendar files (*.ics *.ical);;All files (*)");
    const QString path = Prompter::instance().openFile(d);
    // An empty path ends the command without a message.
    if (path.isEmpty())
        return;
    ImportSummary summary;
    CalendarReader::Result read;
    {
        BusyBackground busy(mainWindow);
        read = CalendarReader::readFile(path);
        if (!read.events.isEmpty())
            summary = EventImporter(*gateway, env.currentUser ? env.currentUser().userKey : 0).run(read.events);
    }
    // When no event was read, the reader's problems are shown one per line; only when there are
    // none is the "No event found in <path>" text used. No summary is shown in that case.
    if (read.events.isEmpty()) {
        const QString why = read.problems.isEmpty() ? QStringLiteral("No event found in ") + path
                                                    : read.problems.join(QLatin1Char('\n'));
        Prompter::instance().error(why + QStringLiteral(" Import unimpossible"), title);
        return;
    }
    ImportForm::showSummary(summary, title);
}

void registerImportCommands()
{
    MainCommands::registerHandler(MainCommands::ImportEmail, &openModal<EmailImportWindow>);
    MainCommands::registerHandler(MainCommands::ImportContacts, &openModal<ContactImportWindow>);
    MainCommands::registerHandler(MainCommands::ImportTasks, &openModal<TaskImportWindow>);
    MainCommands::registerHandler(MainCommands::ImportCalendar, &importCalendar);
    // The project picker always opens the "ProjectListM" list, while the record picker builds the
    // list name from the kind's name followed by "ListM".
    TaskImportWindow::projectPicker() = [](qint64 key, QWidget *anchor) {
        return PickerWindow::pick(RecordKind::Project, key, anchor, QStringLiteral("ProjectListM"));
    };
    EmailImportWindow::recordPicker() = [](RecordKind kind, qint64 key, QWidget *anchor) {
        return PickerWindow::pick(kind, key, anchor, recordKindName(kind) + QStringLiteral("ListM"));
    };
}

} // namespace tess
