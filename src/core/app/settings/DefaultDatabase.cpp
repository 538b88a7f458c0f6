#include "DefaultDatabase.h"

#include "app/settings/ProgramFolder.h"

#include <QFile>

namespace tess {

bool copyDefaultDatabase(const QString &templatePath)
{
    const QString database = ProgramFolder::filePath(QStringLiteral("tessarine.mdb"));
    if (QFile::exists(database) || templatePath.isEmpty() || !QFile::exists(templatePath))
        return false;
    if (!QFile::copy(templatePath, database))
        return false;
    // The installed template is read-only; the copy is the user's own.
    QFile::setPermissions(database, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

} // namespace tess
