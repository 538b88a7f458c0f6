/*
 * Helpers for the document editor's mailing step: they keep only attachment paths that name
 * existing files and add a sending's line to the history text.
 */
#include "DocumentMail.h"

#include <QFileInfo>

namespace tess {

namespace DocumentMail {

QStringList existingAttachments(const QStringList &locations)
{
    QStringList files;
    for (const QString &location : locations) {
        const QString path = location.trimmed();
        if (!path.isEmpty() && QFileInfo(path).isFile())
            files << path;
    }
    return files;
}

QString appendHistory(const QString &history, const QString &line)
{
    // An empty line leaves the history unchanged, and an empty history takes the line without a
    // leading newline.
    if (line.isEmpty())
        return history;
    if (history.isEmpty())
        return line;
    return history + QLatin1Char('\n') + line;
}

} // namespace DocumentMail

} // namespace tess
