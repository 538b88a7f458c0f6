#pragma once

#include <QString>

namespace tess {

// Puts a new database file in the place of another without a moment where
// the target is half written: the new contents go to a file beside the
// target, which is then renamed over it. A target that another program
// still has open is refused (see DatabaseFileLock). SQLite's side files of
// the old database (-wal, -shm, -journal) must not meet the new file, or
// SQLite would replay old pages into it; taking the lock folds them into
// the old file, and what is left is removed after the switch.
class DatabaseFileReplacer
{
public:
    // Empty on success, else the reason; on failure the target is unchanged.
    static QString replace(const QString &sourcePath, const QString &targetPath);

private:
    static void removeSideFiles(const QString &databasePath);
};

} // namespace tess
