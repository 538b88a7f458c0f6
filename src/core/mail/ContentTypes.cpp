/*
 * Maps a file name to a MIME type by its extension alone, through one shared QMimeDatabase, with a
 * fallback for unknown or default types.
 */
#include "ContentTypes.h"

#include <QMimeDatabase>

namespace tess::ContentTypes {

QString forFile(const QString &fileName, const QString &fallback)
{
    static const QMimeDatabase db;
    const QMimeType type = db.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return fallback;
    return type.name();
}

} // namespace tess::ContentTypes
