/*
 * Resolves which local database file the settings name, and creates the default one from an
 * installed template on first start. Both go through defaultDatabasePath(), so the default always
 * lies in the program folder.
 */
#include "DefaultDatabase.h"

#include "core/app/settings/ProgramFolder.h"

#include <QFile>

namespace tess {

QString defaultDatabasePath() { return ProgramFolder::filePath(QStringLiteral("tessarine.mdb")); }

QString databasePathFromSetting(const QString &stored)
{
    QString path = stored.trimmed();
    // Drops one matching pair only: 'a.mdb' becomes a.mdb, while a value with mismatched quotes is
    // kept as typed.
    if (path.size() >= 2 && (path.front() == u'\'' || path.front() == u'"') && path.back() == path.front())
        path = path.mid(1, path.size() - 2).trimmed();
    return path.isEmpty() ? defaultDatabasePath() : path;
}

bool copyDefaultDatabase(const QString &templatePath)
{
    const QString database = defaultDatabasePath();
    // An existing database is never overwritten.
    if (QFile::exists(database) || templatePath.isEmpty() || !QFile::exists(templatePath))
        return false;
    if (!QFile::copy(templatePath, database))
        return false;
    // The installed template is read-only; the copy is the user's own.
    QFile::setPermissions(database, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

} // namespace tess
