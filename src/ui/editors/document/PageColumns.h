#pragma once

#include <QString>
#include <QVector>

namespace tess {

class EditGrid;

// A shown column of an editor's grid page: caption, width in twips and
// the kind of cell editor (CellEditorKind).
struct PageColumn {
    int column = 0;
    QString caption;
    int widthTwips = 0;
    int kind = 0;
};

// Captions, widths and cell kinds of a grid after it was loaded; every
// other column (the key in 0 and the hidden fields) gets width 0.
void applyPageColumns(EditGrid *grid, const QVector<PageColumn> &columns);

// The captions of the grid's columns, by column (for messages).
QStringList pageCaptions(const EditGrid *grid);

} // namespace tess
