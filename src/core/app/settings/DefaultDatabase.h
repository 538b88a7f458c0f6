#pragma once

#include <QString>

namespace tess {

// First start after installation: when the program folder has no
// "tessarine.mdb", it becomes a private copy of the installed template.
// Returns true when a copy was made.
bool copyDefaultDatabase(const QString &templatePath);

} // namespace tess
