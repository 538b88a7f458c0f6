#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace tess {

// Commands of the main window's menus that other parts of the program
// provide (database files, backup, the web database, imports). Each
// registers its handler at start-up under its id; a command nobody has
// registered tells the user it is not available.
class MainCommands
{
public:
    using Handler = std::function<void(QWidget *mainWindow)>;

    static inline const QString NewDatabase = QStringLiteral("NewDatabase");
    static inline const QString LocalDatabase = QStringLiteral("LocalDatabase");
    static inline const QString WebDatabase = QStringLiteral("WebDatabase");
    static inline const QString PgDatabase = QStringLiteral("PgDatabase");
    static inline const QString Backup = QStringLiteral("Backup");
    static inline const QString Restore = QStringLiteral("Restore");
    static inline const QString ImportContacts = QStringLiteral("ImportContacts");
    static inline const QString ImportTasks = QStringLiteral("ImportTasks");
    static inline const QString ImportCalendar = QStringLiteral("ImportCalendar");
    static inline const QString ImportEmail = QStringLiteral("ImportEmail");

    static void registerHandler(const QString &id, Handler handler);
    static bool isRegistered(const QString &id);
    // Runs the handler; false (after telling the user) when there is none.
    static bool run(const QString &id, QWidget *mainWindow);
};

} // namespace tess
