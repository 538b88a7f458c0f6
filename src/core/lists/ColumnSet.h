#pragma once

#include "ListKind.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace tess {

// The ordered ColumnTable places a list shows, kept one per line in
// <Kind>List.ini in the program folder.
class ColumnSet
{
public:
    static QString fileName(const QString &kind);
    static QString filePath(const QString &kind);

    // Reads the file: a line that is not a number counts as 0. A missing
    // file, or one holding the single value 0, is replaced by the kind's
    // default set, which is written back.
    static QVector<int> read(const ListKindInfo &info);
    // The raw places without the default rule; empty when there is no file.
    static QVector<int> readRaw(const QString &kind);
    // One place per line; returns false when the file cannot be written.
    static bool write(const QString &kind, const QVector<int> &places);
};

// The SELECT part of a list query and the field of each grid column.
struct SelectPart {
    QString text;           // "select PKey , A, B from View "
    QStringList fieldNames; // [0] = "PKey", [k] = field of the k-th shown column

    static SelectPart build(const ListKindInfo &info, const QVector<int> &columnSet);
    // The kind's QueryString: reads (and if needed writes) the ColumnSet.
    static SelectPart forKind(const ListKindInfo &info);
};

} // namespace tess
