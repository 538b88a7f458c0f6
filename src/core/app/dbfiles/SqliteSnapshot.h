#pragma once

#include <QString>

namespace tess {

// A consistent copy of a live SQLite database, made with SQLite's online
// backup: the copy holds exactly the transactions committed when it was
// taken, however many writers the source has.
class SqliteSnapshot
{
public:
    // Writes the snapshot of `sourcePath` to the new file `targetPath`.
    // Returns an empty text on success, else the reason.
    static QString copy(const QString &sourcePath, const QString &targetPath);
};

} // namespace tess
