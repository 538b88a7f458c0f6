#pragma once

#include <QString>
#include <QVector>

namespace tess {

// Column widths and the row height of a list grid, in twips, kept in
// TessarineGr.ini, section "GridColumn" + <Kind> + "List".
class GridLayoutStore
{
public:
    explicit GridLayoutStore(const QString &kind);

    static QString filePath();
    QString section() const { return m_section; }

    // widths[0] is grid column 1. Columns of width 0 (hidden) are not written.
    void save(const QVector<int> &widthsTwips, int rowHeightTwips) const;
    // The stored width of grid column `column` (1-based), or the fallback.
    int width(int column, int fallback) const;
    int rowHeight(int fallback) const;

private:
    QString m_section;
};

} // namespace tess
