#pragma once

#include <QIODevice>
#include <QString>

#include <functional>

namespace tess::ExportFile {

// Writes an export to `path` whole or not at all: `fill` writes into a
// temporary file next to it, which replaces `path` only when `fill`
// succeeds and everything reached the disk. On a failure or a cancel (fill
// returns false, with its reason in `error`) the temporary file is removed
// and an existing file at `path` stays as it was.
using Fill = std::function<bool(QIODevice &out, QString *error)>;
bool write(const QString &path, const Fill &fill, QString *error);

// The reason a writer gives when its progress callback cancelled it.
QString cancelled();

} // namespace tess::ExportFile
