/*
 * Reads and writes one list kind's grid column widths and row height in a shared ini file, each
 * kind in its own section. Every call opens the file anew, so nothing is cached between calls.
 */
#include "GridLayoutStore.h"

#include "core/app/settings/IniFile.h"
#include "core/app/settings/ProgramFolder.h"

namespace tess {

GridLayoutStore::GridLayoutStore(const QString &kind)
    : m_section(QStringLiteral("GridColumn") + kind + QStringLiteral("List"))
{
}

QString GridLayoutStore::filePath() { return ProgramFolder::filePath(QStringLiteral("TessarineGr.ini")); }

void GridLayoutStore::save(const QVector<int> &widthsTwips, int rowHeightTwips) const
{
    IniFile ini(filePath());
    for (int i = 0; i < widthsTwips.size(); ++i) {
        // The width at index i is stored under key Column<i+1>. Zero or negative widths are
        // skipped, so a value stored earlier for that column stays.
        if (widthsTwips[i] > 0)
            ini.write(m_section, QStringLiteral("Column") + QString::number(i + 1), QString::number(widthsTwips[i]));
    }
    if (rowHeightTwips > 0)
        ini.write(m_section, QStringLiteral("RowHeight"), QString::number(rowHeightTwips));
}

int GridLayoutStore::width(int column, int fallback) const
{
    bool ok = false;
    const int v = IniFile(filePath()).read(m_section, QStringLiteral("Column") + QString::number(column)).toInt(&ok);
    // Any integer that reads is returned, including 0 or a negative; only rowHeight rejects values
    // below 1.
    return ok ? v : fallback;
}

int GridLayoutStore::rowHeight(int fallback) const
{
    bool ok = false;
    const int v = IniFile(filePath()).read(m_section, QStringLiteral("RowHeight")).toInt(&ok);
    return ok && v > 0 ? v : fallback;
}

} // namespace tess
