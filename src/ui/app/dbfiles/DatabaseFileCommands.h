#pragma once

#include "core/app/settings/IniFile.h"
#include "core/app/login/UserAccount.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace tess {

class DataGateway;

// The File menu's database commands: "New", "Connect" > "Local Database
// file", "Backup" and "Restore". Every dialog and message goes through the
// Prompter; the gateway, the settings file and what the main window must do
// after a switch are given from outside, so the commands run headless.
class DatabaseFileCommands
{
public:
    struct Hooks {
        // Before "Local Database file" leaves the database in use: the user
        // is logged out of it. A login holds for one database only: the
        // same name in another file may belong to somebody else, with
        // other rights and another password.
        std::function<void()> leavingDatabase;
        // After "Local Database file" switched the gateway to `databasePath`
        // (web mode off): the main window moves the Connect check marks,
        // closes its other windows, uses the local login, and opens the
        // calendar, which asks for the login of that database.
        std::function<void(const QString &databasePath)> databaseSwitched;
    };

    DatabaseFileCommands(DataGateway &gateway, IniFile settings, Hooks hooks = {});

    // Each returns true when it did what was asked, false when it stopped
    // (cancelled, refused or failed: the user has been told why).
    bool newDatabase();
    bool connectLocalFile();
    bool backup();
    bool restore();

    // The empty template for "New": itessarine.ddb in the program folder
    // when there is one, else the installed template.
    QString templatePath() const;
    void setTemplatePath(const QString &path) { m_templatePath = path; }

    // Proposed name of a new database: "tessarine" + month and year (MMyy).
    static QString proposedNewDatabaseName(const QDate &today);

    // The local database file the program works on: the gateway's, else the
    // one the settings name.
    QString databaseInUse() const;

private:
    DataGateway &m_gateway;
    IniFile m_settings;
    Hooks m_hooks;
    QString m_templatePath;
};

} // namespace tess
