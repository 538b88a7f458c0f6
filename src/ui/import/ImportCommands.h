#pragma once

class QWidget;

namespace tess {

// Registers the File menu's import commands (e-mails, contacts, tasks,
// calendar) and the pickers their windows use.
void registerImportCommands();

// "Import Calendar from iCalendar files": asks for the file and imports its
// events; the main window shows a red background meanwhile, and its own
// colour again afterwards whatever happens.
void importCalendar(QWidget *mainWindow);

} // namespace tess
