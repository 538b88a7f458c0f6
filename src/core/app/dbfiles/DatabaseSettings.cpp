/*
 * Reads and writes, in one section of an IniFile, the database path, the backup archive path and
 * the web flag, with defaults in the program folder.
 */
#include "DatabaseSettings.h"

#include "core/app/settings/DefaultDatabase.h"
#include "core/app/settings/ProgramFolder.h"

namespace tess {

DatabaseSettings::DatabaseSettings(IniFile settings) : m_settings(std::move(settings)) {}

QString DatabaseSettings::section() { return QStringLiteral("VavezavEain"); }

QString DatabaseSettings::defaultDatabasePath() { return tess::defaultDatabasePath(); }

QString DatabaseSettings::defaultBackupArchivePath()
{
    return ProgramFolder::filePath(QStringLiteral("C_tessarine.zip"));
}

QString DatabaseSettings::unquote(const QString &value)
{
    const QString v = value.trimmed();
    // Removes one matching pair: "'a.mdb'" gives a.mdb, "''x''" gives 'x', and "'a.mdb\"" stays
    // unchanged.
    if (v.size() >= 2 && (v.front() == u'\'' || v.front() == u'"') && v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

QString DatabaseSettings::databasePath() const
{
    return databasePathFromSetting(m_settings.read(section(), QStringLiteral("Database")));
}

QString DatabaseSettings::backupArchivePath() const
{
    const QString v = unquote(m_settings.read(section(), QStringLiteral("DatabaseC"), defaultBackupArchivePath()));
    // A key that is present but empty, or holds only "''", also falls back to the default archive
    // path.
    return v.isEmpty() ? defaultBackupArchivePath() : v;
}

bool DatabaseSettings::writeDatabasePath(const QString &path, bool quoted)
{
    return m_settings.write(section(), QStringLiteral("Database"), quoted ? u'\'' + path + u'\'' : path);
}

bool DatabaseSettings::writeBackupArchivePath(const QString &path)
{
    // Always stored in single quotes; unquote() removes them again when the value is read.
    return m_settings.write(section(), QStringLiteral("DatabaseC"), u'\'' + path + u'\'');
}

bool DatabaseSettings::writeWebFlag(bool on)
{
    // The flag is stored as the text "1" or "0".
    return m_settings.write(section(), QStringLiteral("Web"), on ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace tess
