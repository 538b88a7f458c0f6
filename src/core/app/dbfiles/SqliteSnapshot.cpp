#include "SqliteSnapshot.h"

#include "SqliteFile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

#include <sqlite3.h>

namespace tess {

namespace {
constexpr int LockedRetryMs = 60000;
} // namespace

QString SqliteSnapshot::copy(const QString &sourcePath, const QString &targetPath)
{
    if (!QFileInfo(sourcePath).isFile())
        return sourcePath + QCoreApplication::translate("tess::SqliteSnapshot", ": no such file");
    if (!SqliteFile::hasSqliteHeader(sourcePath))
        return sourcePath + QCoreApplication::translate("tess::SqliteSnapshot", " is not a database file of this program");
    // Read-write (never create) so that a hot journal left by a crashed
    // writer is rolled back before pages are copied.
    SqliteFile source(sourcePath, SqliteFile::Mode::ReadWrite);
    if (!source.isOpen())
        return source.errorString();
    SqliteFile target(targetPath, SqliteFile::Mode::Create);
    if (!target.isOpen())
        return target.errorString();

    sqlite3_backup *backup = sqlite3_backup_init(target.handle(), "main", source.handle(), "main");
    if (!backup)
        return targetPath + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(target.handle()));
    // All pages in one step: the source stays read-locked for the copy, so
    // no commit can land in the middle of it.
    QDeadlineTimer deadline(LockedRetryMs);
    int rc;
    for (;;) {
        rc = sqlite3_backup_step(backup, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED && (rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED)
            break;
        if (deadline.hasExpired())
            break;
        QThread::msleep(20);
    }
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        const QString reason = QString::fromUtf8(sqlite3_errstr(rc));
        return sourcePath + QStringLiteral(": ") + reason;
    }
    if (sqlite3_errcode(target.handle()) != SQLITE_OK)
        return targetPath + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(target.handle()));
    return QString();
}

} // namespace tess
