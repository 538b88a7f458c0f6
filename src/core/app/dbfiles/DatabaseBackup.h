#pragma once

#include <QString>

#include <functional>

namespace tess {

// Backup and restore of a database file as a ZIP archive with one entry:
// the database under its bare file name. Shared by the File menu and by
// tessarine-admin.
class DatabaseBackup
{
public:
    enum class Status {
        Ok,
        NoDatabase,      // the database file does not exist
        NotBackupable,   // not a database file that can be backed up
        EmptyArchive,    // no entries, or the first is not a database
        UnsafeEntryName, // the first entry's name has folder parts or ".."
        NoFile,          // nothing could be extracted
        NotADatabase,    // extracted, but not a sound database of this program
        Failed           // archive, file or database error
    };

    struct Result {
        Status status = Status::Ok;
        QString detail; // the reason, for the user; empty on success
        bool ok() const { return status == Status::Ok; }
    };

    // True for the names "Backup" writes and "Restore" accepts as a
    // database entry.
    static bool isDatabaseName(const QString &name);
    // A bare file name: no folder part, no drive, no "..", no control
    // characters.
    static bool isSafeEntryName(const QString &name);
    static QString unsafeEntryText(const QString &name);

    // Puts a consistent snapshot of the live database `databasePath` into
    // `archivePath` under the database's file name; an existing archive
    // keeps its other entries and gets that entry replaced.
    static Result backup(const QString &databasePath, const QString &archivePath);

    // The first entry's name, or an empty text (with `error` set when the
    // archive could not be read).
    static QString firstEntryName(const QString &archivePath, QString *error = nullptr);

    // Extracts the first entry of `archivePath` into a private temporary
    // folder, checks it, calls `beforeReplace` (to close connections to the
    // target) and puts it in the place of `targetPath`. Any failure leaves
    // the target as it was.
    static Result restore(const QString &archivePath, const QString &targetPath,
                          const std::function<void()> &beforeReplace = {});
};

} // namespace tess
