#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace tess {

// A reader's result for a whole file: the file's bytes read by `read`, or
// a result whose problems say why the file could not be opened.
template <typename Result>
Result readWholeFile(const QString &path, Result (*read)(const QByteArray &))
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        Result r;
        r.problems << path + QStringLiteral(": ") + f.errorString();
        return r;
    }
    return read(f.readAll());
}

} // namespace tess
