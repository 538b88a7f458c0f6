/*
 * Reads and writes single settings of the program's settings file; each call opens a fresh
 * IniFile, so nothing is cached between calls.
 */
#include "Settings.h"

#include "core/app/settings/ProgramFolder.h"

namespace tess {

IniFile programSettings() { return IniFile(ProgramFolder::settingsFile()); }

QString readSetting(const QString &section, const QString &key, const QString &defaultValue)
{
    return programSettings().read(section, key, defaultValue);
}

bool writeSetting(const QString &section, const QString &key, const QString &value)
{
    return programSettings().write(section, key, value);
}

} // namespace tess
