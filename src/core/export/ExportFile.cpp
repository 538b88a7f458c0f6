/*
 * Wraps QSaveFile so an export goes into a temporary file that replaces path only on commit after
 * fill succeeds.
 */
#include "ExportFile.h"

#include <QSaveFile>

namespace tess::ExportFile {

bool write(const QString &path, const Fill &fill, QString *error)
{
    QString why;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        why = file.errorString();
    } else if (!fill(file, &why)) {
        file.cancelWriting();
        // The fill's own reason, such as Cancelled, takes precedence over the device's error
        // string.
        if (why.isEmpty())
            why = file.errorString();
    } else if (!file.commit()) {
        why = file.errorString();
    } else {
        return true;
    }
    if (error)
        *error = why;
    return false;
}

QString cancelled() { return QStringLiteral("Cancelled"); }

} // namespace tess::ExportFile
