#include "DatabaseFileReplacer.h"

#include "SqliteFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace tess {

namespace {
const char *const SideFileSuffixes[] = {"-wal", "-shm", "-journal"};
} // namespace

void DatabaseFileReplacer::settleSideFiles(const QString &databasePath)
{
    if (!QFileInfo(databasePath).isFile() || !SqliteFile::hasSqliteHeader(databasePath))
        return;
    bool any = false;
    for (const char *suffix : SideFileSuffixes)
        any = any || QFileInfo::exists(databasePath + QLatin1String(suffix));
    if (!any)
        return;
    // Opening rolls back a hot journal; closing the last connection of a
    // WAL database checkpoints and deletes its log.
    SqliteFile db(databasePath, SqliteFile::Mode::ReadWrite);
    QStringList ignored;
    db.queryTexts("PRAGMA wal_checkpoint(TRUNCATE)", &ignored);
}

void DatabaseFileReplacer::removeSideFiles(const QString &databasePath)
{
    for (const char *suffix : SideFileSuffixes)
        QFile::remove(databasePath + QLatin1String(suffix));
}

QString DatabaseFileReplacer::replace(const QString &sourcePath, const QString &targetPath)
{
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return sourcePath + QStringLiteral(": ") + source.errorString();
    QSaveFile target(targetPath);
    if (!target.open(QIODevice::WriteOnly))
        return targetPath + QStringLiteral(": ") + target.errorString();
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = source.read(buffer.data(), buffer.size());
        if (n < 0) {
            target.cancelWriting();
            return sourcePath + QStringLiteral(": ") + source.errorString();
        }
        if (n == 0)
            break;
        if (target.write(buffer.constData(), n) != n) {
            const QString reason = target.errorString();
            target.cancelWriting();
            return targetPath + QStringLiteral(": ") + reason;
        }
    }
    const bool newFile = !QFileInfo::exists(targetPath);
    settleSideFiles(targetPath);
    if (!target.commit())
        return targetPath + QStringLiteral(": ") + target.errorString();
    removeSideFiles(targetPath);
    // A new database file is private; a replaced one keeps its permissions.
    if (newFile)
        QFile::setPermissions(targetPath, QFile::ReadOwner | QFile::WriteOwner);
    return QString();
}

} // namespace tess
