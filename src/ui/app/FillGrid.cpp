/*
 * Replaces a grid's model with a RecordsetGridModel built over a clone of the recordset, or over
 * an empty Recordset when it is not open. It then sets fixed column widths and fixed row heights,
 * so the view never measures rows to size itself.
 */
#include "FillGrid.h"

#include "RecordsetGridModel.h"
#include "core/app/settings/WindowPlacement.h"

#include <QHeaderView>
#include <QTableView>

namespace tess {

void fillGridFromRecordset(QTableView *grid, const Recordset &recordset, bool withTime)
{
    if (!grid)
        return;
    // The old model is deleted only when the grid is its parent. deleteLater defers the deletion
    // to the event loop, after the grid has already switched to the new model.
    QAbstractItemModel *old = grid->model();
    auto *model = new RecordsetGridModel(recordset.isOpen() ? recordset.clone() : Recordset(), withTime, grid);
    grid->setModel(model);
    if (old && old->parent() == grid)
        old->deleteLater();
    // Widths follow the grid's logical DPI, so the same twip widths give wider columns on high-DPI
    // screens.
    const double dpi = grid->logicalDpiX();
    const int narrow = twipsToPixels(1200, dpi), wide = twipsToPixels(1700, dpi);
    // Fixed widths: no per-row measuring, so large sets show at once.
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    for (int c = 0; c < model->columnCount(); ++c)
        grid->setColumnWidth(c, model->isNarrowColumn(c) ? narrow : wide);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

} // namespace tess
