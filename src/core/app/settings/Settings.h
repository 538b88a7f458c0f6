#pragma once

#include "core/app/settings/IniFile.h"

namespace tess {

// ReadSetting / WriteSetting on the program's Tessarine.ini.
QString readSetting(const QString &section, const QString &key, const QString &defaultValue = QString());
bool writeSetting(const QString &section, const QString &key, const QString &value);
IniFile programSettings();

} // namespace tess
