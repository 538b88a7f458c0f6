/*
 * Row helpers shared by the editor pages. They read and write a whole row as a list of cell texts,
 * read a key cell as a number, keep one blank entry row at the end, and apply a table of column
 * specs.
 */
#include "GridRows.h"

#include "core/reports/CellNumber.h"
#include "ui/widgets/CellEditor.h"
#include "ui/widgets/EditGrid.h"

#include <cmath>

namespace tess {

QStringList gridRowCells(const EditGrid *grid, int row)
{
    QStringList cells;
    for (int col = 0; col < grid->Cols(); ++col)
        cells << grid->TextMatrix(row, col);
    return cells;
}

void setGridRowCells(EditGrid *grid, int row, const QStringList &cells)
{
    for (int col = 0; col < grid->Cols(); ++col)
        if (grid->TextMatrix(row, col) != cells.value(col))
            grid->setTextMatrix(row, col, cells.value(col));
}

qint64 gridKey(const EditGrid *grid, int row, int col)
{
    // The text is trimmed and rounded, so " 12.6" gives 13.
    return qint64(std::llround(cellNumberOrZero(grid->TextMatrix(row, col).trimmed())));
}

void ensureEntryRow(EditGrid *grid, int keyColumn, const QVector<int> &nameColumns)
{
    const int last = grid->Rows() - 1;
    // With only the header row, last is 0 and blank is false, so a first data row is added.
    bool blank = last >= 1 && gridKey(grid, last, keyColumn) <= 0;
    for (int col : nameColumns)
        blank = blank && (col < 0 || grid->TextMatrix(last, col).trimmed().isEmpty());
    if (!blank)
        grid->setRows(grid->Rows() + 1);
}

void applyColumnSpecs(EditGrid *grid, const QVector<GridColumnSpec> &specs)
{
    // Extra specs or extra grid columns are ignored.
    for (int col = 0; col < specs.size() && col < grid->Cols(); ++col) {
        grid->setColWidth(col, specs.at(col).width);
        grid->ColName(col, specs.at(col).header);
        grid->setColData(col, specs.at(col).kind);
    }
}

} // namespace tess
