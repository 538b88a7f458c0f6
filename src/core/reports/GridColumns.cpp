/*
 * Maps a grid column to its report slot by counting hidden widths.
 */
#include "GridColumns.h"

namespace tess {

int columnNumberWithoutHidden(int column, const QVector<int> &widthsTwips)
{
    int hidden = 0;
    // Columns beyond the widths list count as shown. Example: widths {0, 1500, 0, 1200} and column
    // 3 hide only column 2, which gives slot 2.
    for (int c = 1; c <= column && c < widthsTwips.size(); ++c) {
        if (isHiddenColumnWidth(widthsTwips.at(c)))
            ++hidden;
    }
    return column - hidden;
}

} // namespace tess
