#pragma once

#include <QString>
#include <QStringList>

namespace tess {

// What the document editor hands to and takes from the mailing window.
namespace DocumentMail {

// The attached files that still exist, in row order (locations trimmed,
// empty ones skipped): a file removed since it was attached is not sent.
QStringList existingAttachments(const QStringList &locations);

// The history text with a sending's line added on a line of its own.
QString appendHistory(const QString &history, const QString &line);

} // namespace DocumentMail

} // namespace tess
