#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace tess {

class EditGrid;

// Row-level reading and writing of an editor's grid, by grid row
// (1 = first data row).
QStringList gridRowCells(const EditGrid *grid, int row);
// Writes the cells that differ; missing cells are emptied.
void setGridRowCells(EditGrid *grid, int row, const QStringList &cells);
// A key cell's value (0 when empty or no number).
qint64 gridKey(const EditGrid *grid, int row, int col);
// Adds a blank row unless the last row is blank already: no key in
// `keyColumn` and nothing in any of `nameColumns`.
void ensureEntryRow(EditGrid *grid, int keyColumn, const QVector<int> &nameColumns);

// One column of an editor's grid as it is set up after loading.
struct GridColumnSpec {
    int width;          // twips; 0 hides it
    QString header;
    int kind;           // CellEditorKind
};
void applyColumnSpecs(EditGrid *grid, const QVector<GridColumnSpec> &specs);

} // namespace tess
