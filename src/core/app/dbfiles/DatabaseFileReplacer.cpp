#include "DatabaseFileReplacer.h"

#include "DatabaseFileLock.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>
#include <QStringList>

#include <memory>

namespace tess {

namespace {
const char *const SideFileSuffixes[] = {"-wal", "-shm", "-journal"};
} // namespace

void DatabaseFileReplacer::removeSideFiles(const QString &databasePath)
{
    for (const char *suffix : SideFileSuffixes)
        QFile::remove(databasePath + QLatin1String(suffix));
}

QString DatabaseFileReplacer::replace(const QString &sourcePath, const QString &targetPath)
{
    // Held until the new file is in place, so no program can open the old
    // one for writing between the check and the switch.
    auto lock = std::make_unique<DatabaseFileLock>(targetPath);
    if (!lock->isHeld())
        return lock->refusal();
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return sourcePath + QStringLiteral(": ") + source.errorString();
    // A full disk is said so: the file layer would only report "Unknown
    // error" when the last buffer cannot be written.
    const qint64 available = QStorageInfo(QFileInfo(targetPath).absolutePath()).bytesAvailable();
    if (available >= 0 && source.size() > available)
        return targetPath + QStringLiteral(": No space left on device (%1 bytes needed, %2 free).")
                                .arg(source.size())
                                .arg(available);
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
    if (!target.commit())
        return targetPath + QStringLiteral(": ") + target.errorString();
    lock.reset();
    removeSideFiles(targetPath);
    // A new database file is private; a replaced one keeps its permissions.
    if (newFile)
        QFile::setPermissions(targetPath, QFile::ReadOwner | QFile::WriteOwner);
    return QString();
}

} // namespace tess
