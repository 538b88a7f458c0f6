/*
 * Keeps a grid's document rows as loaded. remember snapshots each document row's cells, keyed by
 * the text of column 0. Any later change to a cell of such a row is put back from the snapshot and
 * the user is shown the message. Pages call refuse before acting on a button click. The guard is
 * parented to the grid.
 */
#include "DocumentRowGuard.h"

#include "core/app/Prompter.h"
#include "core/editors/ChildRowSync.h"
#include "ui/widgets/CellEditor.h"
#include "ui/widgets/EditGrid.h"

namespace tess {

DocumentRowGuard::DocumentRowGuard(EditGrid *grid, IsDocumentRow isDocumentRow)
    : QObject(grid)
    , m_grid(grid)
    , m_isDocumentRow(std::move(isDocumentRow))
{
    connect(grid, &EditGrid::CellChanged, this, &DocumentRowGuard::onCellChanged);
}

QString DocumentRowGuard::message()
{
    return documentRowMessage();
}

void DocumentRowGuard::remember()
{
    // Clears the old snapshot. When two document rows share a column-0 text, the later row's cells
    // win.
    m_loaded.clear();
    for (int row = 1; row < m_grid->Rows(); ++row) {
        if (!m_isDocumentRow(row))
            continue;
        QStringList cells;
        for (int col = 0; col < m_grid->Cols(); ++col)
            cells << m_grid->TextMatrix(row, col);
        m_loaded.insert(cells.value(0), cells);
    }
}

bool DocumentRowGuard::refuse(int gridRow) const
{
    if (gridRow < 1 || !m_isDocumentRow(gridRow))
        return false;
    Prompter::instance().message(message(), QString(), Prompter::Buttons::Ok, Prompter::Icon::None);
    return true;
}

void DocumentRowGuard::onCellChanged(int col, int row)
{
    if (row < 1 || !m_isDocumentRow(row))
        return;
    const auto found = m_loaded.constFind(m_grid->TextMatrix(row, 0));
    // A document row with no snapshot entry keeps its edit.
    if (found == m_loaded.constEnd())
        return;
    m_grid->setTextMatrix(row, col, found->value(col));
    // refuse runs after the cell is restored, so it only shows the message.
    refuse(row);
}

} // namespace tess
