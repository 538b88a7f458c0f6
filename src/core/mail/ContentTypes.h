#pragma once

#include <QString>

namespace tess {

namespace ContentTypes {
// The MIME type registered for the file name's extension, else fallback.
QString forFile(const QString &fileName, const QString &fallback = QStringLiteral("application/octet-stream"));
} // namespace ContentTypes

} // namespace tess
