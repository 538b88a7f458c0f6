#pragma once

#include "ImportedMessage.h"

#include "core/data/DataError.h"

#include <QString>
#include <QStringList>

namespace tess {

class DataGateway;

// Keeps a message's HTML body and attachments in ATTACH/Document<key>/ and
// registers them as the document's files.
class AttachmentStore
{
public:
    // A name a message gives, reduced to a plain file name that cannot leave
    // the folder ("../../x" -> "x"); "attachment" when nothing is left.
    static QString safeFileName(const QString &name);
    // `name`, or "stem (2).ext", "stem (3).ext" ... when `taken` holds it
    // (compared without regard to case: the files may be copied to a
    // system that ignores it). The result is added to `taken`.
    static QString uniqueFileName(const QString &name, QStringList &taken);

    static QString documentFolder(const QString &attachFolder, int documentKey);

    // Writes the files and replaces the document's file rows that lie in its
    // folder (rows the user added elsewhere stay). `written` receives the
    // paths. Nothing is done when there is nothing to store.
    static DataStatus store(DataGateway &gateway, const QString &attachFolder, int documentKey,
                            const ImportedMessage &message, QStringList *written = nullptr);
};

} // namespace tess
