/*
 * Sets an EditGrid's column layout from a list: every column is hidden first, then the listed
 * columns get a caption, width and cell kind.
 */
#include "PageColumns.h"

#include "ui/widgets/CellEditor.h"
#include "ui/widgets/EditGrid.h"

namespace tess {

void applyPageColumns(EditGrid *grid, const QVector<PageColumn> &columns)
{
    for (int col = 0; col < grid->Cols(); ++col) {
        grid->setColWidth(col, 0);
        grid->setColData(col, 0);
    }
    for (const PageColumn &c : columns) {
        // Entries past the grid's last column are skipped, so those columns stay hidden.
        if (c.column >= grid->Cols())
            continue;
        grid->ColName(c.column, c.caption);
        grid->setColWidth(c.column, c.widthTwips);
        grid->setColData(c.column, c.kind);
    }
}

QStringList pageCaptions(const EditGrid *grid)
{
    QStringList captions;
    for (int col = 0; col < grid->Cols(); ++col)
        captions << grid->TextMatrix(0, col);
    return captions;
}

} // namespace tess
