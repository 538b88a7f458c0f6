#pragma once

#include "core/app/settings/IniFile.h"

namespace tess {

// The settings that name the local database file and the last backup
// archive ("VavezavEain" keys "Database" and "DatabaseC"). Some writers
// store these paths inside single quotes; readers here drop one pair of
// surrounding quotes of either kind.
class DatabaseSettings
{
public:
    explicit DatabaseSettings(IniFile settings);

    static QString section();
    static QString defaultDatabasePath();      // program folder + tessarine.mdb
    static QString defaultBackupArchivePath(); // program folder + C_tessarine.zip
    static QString unquote(const QString &value);

    QString databasePath() const;
    QString backupArchivePath() const;
    // `quoted` stores the path inside single quotes, as "New" does.
    bool writeDatabasePath(const QString &path, bool quoted);
    bool writeBackupArchivePath(const QString &path);
    bool writeWebFlag(bool on);

    IniFile &file() { return m_settings; }

private:
    IniFile m_settings;
};

} // namespace tess
