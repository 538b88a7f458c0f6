#pragma once

#include <QString>

namespace tess {

// The default local database: "tessarine.mdb" in the program folder.
QString defaultDatabasePath();

// The local database file a stored "Database" value names. Some writers
// keep the path inside quotes (one pair, either kind, is dropped). A value
// that is missing, empty or blank names the default database: every reader
// of the key goes through here, so an empty value never means "no database"
// in one place and the default file in another.
QString databasePathFromSetting(const QString &stored);

// First start after installation: when the program folder has no
// "tessarine.mdb", it becomes a private copy of the installed template.
// Returns true when a copy was made.
bool copyDefaultDatabase(const QString &templatePath);

} // namespace tess
