/*
 * Writes a database file into a ZIP archive as one entry named after the file, and restores it
 * from there. Backup first takes an online snapshot into a private temporary folder, so the
 * archive gets a consistent copy and not a file that may be half committed. Restore reads only the
 * first entry. It checks that entry's name, the free space and whether it is a sound database, all
 * inside a temporary folder. Only then does it call the caller's hook and hand the file to
 * DatabaseFileReplacer. Each outcome is a Status with a text for the user.
 */
#include "DatabaseBackup.h"

#include "DatabaseFileReplacer.h"
#include "DatabaseValidator.h"
#include "SqliteFile.h"
#include "SqliteSnapshot.h"
#include "ZipArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>

namespace tess {

namespace {

// Uses the class's context, so translations are looked up under "tess::DatabaseBackup".
QString tr(const char *text) { return QCoreApplication::translate("tess::DatabaseBackup", text); }

DatabaseBackup::Result fail(DatabaseBackup::Status status, const QString &detail) { return {status, detail}; }

} // namespace

// The match is anywhere in the name, so "a.mdb.old" passes as well as "a.mdb".
bool DatabaseBackup::isDatabaseName(const QString &name) { return name.contains(QLatin1String(".mdb")); }

bool DatabaseBackup::isSafeEntryName(const QString &name)
{
    // Any "..", not only a whole "..", is refused, so "a..b.mdb" is rejected along with
    // "../x.mdb".
    if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name) {
        // Slashes, backslashes and colons could name a folder or drive; codes below 0x20 and 0x7f
        // are control characters.
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

QString DatabaseBackup::unsafeEntryText(const QString &name)
{
    return tr("The backup file names its database \"%1\": a name with folders or \"..\" is not restored.").arg(name);
}

DatabaseBackup::Result DatabaseBackup::backup(const QString &databasePath, const QString &archivePath)
{
    const QFileInfo database(databasePath);
    if (!database.isFile())
        return fail(Status::NoDatabase, databasePath + tr(": no such file"));
    if (!isDatabaseName(database.fileName()))
        return fail(Status::NotBackupable,
                    databasePath + tr(" is not a database file that can be backed up (its name has no \".mdb\")."));

    // A file named .mdb that lacks the SQLite header is refused before SQLite opens it.
    if (!SqliteFile::hasSqliteHeader(databasePath))
        return fail(Status::NotBackupable, databasePath + tr(" is not a database file of this program."));

    QTemporaryDir work;
    if (!work.isValid())
        return fail(Status::Failed, work.errorString());
    const QString snapshot = QDir(work.path()).filePath(database.fileName());
    const QString reason = SqliteSnapshot::copy(databasePath, snapshot);
    if (!reason.isEmpty())
        return fail(Status::Failed, reason);

    // Checked before anything is written, because after commit the archive always exists.
    const bool newArchive = !QFileInfo::exists(archivePath);
    ZipArchive archive(archivePath, ZipArchive::Mode::CreateOrUpdate);
    // Stops at the first failing step and reports its text; an uncommitted archive is discarded,
    // so an existing one stays as it was.
    if (!archive.isOpen() || !archive.addFile(snapshot, database.fileName()) || !archive.commit())
        return fail(Status::Failed, archive.errorString());
    // A backup holds what the database holds: private, as the database is.
    if (newArchive)
        QFile::setPermissions(archivePath, QFile::ReadOwner | QFile::WriteOwner);
    return {};
}

QString DatabaseBackup::firstEntryName(const QString &archivePath, QString *error)
{
    ZipArchive archive(archivePath, ZipArchive::Mode::Read);
    if (!archive.isOpen()) {
        if (error)
            *error = archive.errorString();
        return QString();
    }
    const QStringList names = archive.entryNames();
    return names.isEmpty() ? QString() : names.first();
}

DatabaseBackup::Result DatabaseBackup::restore(const QString &archivePath, const QString &targetPath,
                                               const std::function<void()> &beforeReplace)
{
    ZipArchive archive(archivePath, ZipArchive::Mode::Read);
    if (!archive.isOpen())
        return fail(Status::Failed, archive.errorString());
    const QStringList names = archive.entryNames();
    // Only the first entry counts; any later entries are ignored.
    if (names.isEmpty() || !isDatabaseName(names.first()))
        return fail(Status::EmptyArchive, tr("Backup file is empty!"));
    const QString entry = names.first();
    if (!isSafeEntryName(entry))
        return fail(Status::UnsafeEntryName, unsafeEntryText(entry));

    // The extracted file stays private until it has been checked.
    QTemporaryDir work;
    if (!work.isValid())
        return fail(Status::Failed, work.errorString());
    const qint64 size = archive.entrySize(0);
    const qint64 available = QStorageInfo(work.path()).bytesAvailable();
    // The check is skipped when either size is unknown (negative) or the entry is empty: a
    // 5,000,000,000-byte entry with 2,000,000,000 bytes free gives NoFile.
    if (size > 0 && available >= 0 && size > available)
        return fail(Status::NoFile, tr("Not enough disk space to extract %1 (%2 bytes).").arg(entry).arg(size));
    // A fixed name inside the temporary folder, so the entry's own name never becomes part of a
    // path.
    const QString extracted = QDir(work.path()).filePath(QStringLiteral("restore.mdb"));
    if (!archive.extractEntry(0, extracted))
        return fail(Status::NoFile, archive.errorString());

    const QString problem = DatabaseValidator::check(extracted);
    if (!problem.isEmpty())
        return fail(Status::NotADatabase, problem);

    // The hook runs only after the file passed validation, so connections are closed only when a
    // replacement is really attempted.
    if (beforeReplace)
        beforeReplace();
    const QString reason = DatabaseFileReplacer::replace(extracted, targetPath);
    if (!reason.isEmpty())
        return fail(Status::Failed, reason);
    return {};
}

} // namespace tess
