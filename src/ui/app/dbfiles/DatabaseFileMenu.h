#pragma once

namespace tess {

// Puts the database file commands behind the main window's File menu
// items "New", "Connect" > "Local Database file", "Backup" and "Restore"
// (MainCommands ids NewDatabase, LocalDatabase, Backup, Restore). Called
// once at start-up, after the process-wide state has its gateway.
void registerDatabaseFileCommands();

} // namespace tess
