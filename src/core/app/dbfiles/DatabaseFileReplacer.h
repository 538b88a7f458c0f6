#pragma once

#include <QString>

namespace tess {

// Puts a new database file in the place of another without a moment where
// the target is half written: the new contents go to a file beside the
// target, which is then renamed over it. SQLite's side files of the old
// database (-wal, -shm, -journal) must not meet the new file, or SQLite
// would replay old pages into it; they are folded into the old file first
// and removed after the switch.
class DatabaseFileReplacer
{
public:
    // Empty on success, else the reason; on failure the target is unchanged.
    static QString replace(const QString &sourcePath, const QString &targetPath);

private:
    static void settleSideFiles(const QString &databasePath);
    static void removeSideFiles(const QString &databasePath);
};

} // namespace tess
