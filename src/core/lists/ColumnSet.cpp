/*
 * Keeps each list kind's chosen column places in a file with one number per line in the program
 * folder, and turns them into the SELECT part of the list query. read falls back to the kind's
 * default set and writes it back when the file is missing or empty, or holds only 0.
 * SelectPart::build then maps each place through the kind's column table. So forKind reads, and
 * may write, the file before it builds.
 */
#include "ColumnSet.h"

#include "core/app/settings/ProgramFolder.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace tess {

QString ColumnSet::fileName(const QString &kind) { return kind + QStringLiteral("List.ini"); }

QString ColumnSet::filePath(const QString &kind) { return ProgramFolder::filePath(fileName(kind)); }

QVector<int> ColumnSet::readRaw(const QString &kind)
{
    QVector<int> places;
    QFile file(filePath(kind));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return places;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        bool ok = false;
        const int value = line.trimmed().toInt(&ok);
        // A line that is not a number keeps its slot as 0, so later places stay in position; build
        // skips 0.
        places << (ok ? value : 0);
    }
    return places;
}

QVector<int> ColumnSet::read(const ListKindInfo &info)
{
    const QVector<int> places = readRaw(info.name);
    const bool missing = !QFile::exists(filePath(info.name));
    // Example: a file holding only "abc" reads as [0], so it is replaced by the default set, and
    // that set is written back.
    if (missing || (places.size() == 1 && places.first() == 0) || places.isEmpty()) {
        write(info.name, info.defaultColumnSet);
        return info.defaultColumnSet;
    }
    return places;
}

bool ColumnSet::write(const QString &kind, const QVector<int> &places)
{
    QSaveFile file(filePath(kind));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    for (int place : places)
        out << place << '\n';
    out.flush();
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old set in place.
    return file.commit();
}

SelectPart SelectPart::build(const ListKindInfo &info, const QVector<int> &columnSet)
{
    SelectPart part;
    part.text = QStringLiteral("select PKey ");
    part.fieldNames << QStringLiteral("PKey");
    for (int place : columnSet) {
        // Place 0 and places past the column table are dropped. With 5 columns, the set [2, 0, 9]
        // yields only column 2's field, so fieldNames[1] is column 2's field: indices follow shown
        // columns, not places.
        if (place <= 0 || place >= int(info.columns.size()))
            continue;
        const QString &field = info.columns[place].field;
        if (field.isEmpty())
            continue;
        part.text += QStringLiteral(", ") + field;
        part.fieldNames << field;
    }
    part.text += QStringLiteral(" from ") + info.view + QLatin1Char(' ');
    return part;
}

SelectPart SelectPart::forKind(const ListKindInfo &info) { return build(info, ColumnSet::read(info)); }

} // namespace tess
