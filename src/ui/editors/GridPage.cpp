/*
 * Wraps an EditGrid in a thin-margin layout and keeps two flags: loaded once load succeeds, and
 * changed from markChanged until clearChanged. load fills the grid from a page query and formats
 * each column from the given list. addEntryRowIfUsed keeps a blank row at the bottom for typing
 * new rows. rowsForSaving writes any open cell edit before reading the rows.
 */
#include "GridPage.h"

#include "core/editors/money/PageQuery.h"

#include "core/app/Prompter.h"
#include "core/data/DataGateway.h"
#include "core/data/Recordset.h"
#include "ui/widgets/CellEditor.h"
#include "ui/widgets/EditGrid.h"

#include <QVBoxLayout>

namespace tess {

GridPage::GridPage(const QString &gridName, const QString &caption, QWidget *parent)
    : QWidget(parent), m_grid(new EditGrid(this))
{
    m_grid->setObjectName(gridName);
    m_grid->setAccessibleName(caption);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_grid);
}

void GridPage::markChanged()
{
    m_changed = true;
    emit changed();
}

void GridPage::setReadOnlyRows(bool readOnly) { m_grid->setCellLocked(readOnly); }

bool GridPage::load(DataGateway &gateway, const PageQuery &query, const QVector<GridColumn> &columns)
{
    Recordset rs;
    const DataStatus st = query.open(gateway, &rs);
    if (!st) {
        Prompter::instance().failure(st);
        return false;
    }
    // Drawing is off while rows load and columns are formatted, so the grid repaints once at the
    // end.
    m_grid->setRedraw(false);
    m_grid->loadRecordset(rs);
    for (int c = 0; c < m_grid->Cols(); ++c) {
        // value() gives a default GridColumn for grid columns beyond the list: empty header, width
        // 0, kind 0 (not editable).
        const GridColumn col = columns.value(c);
        m_grid->ColName(c, col.header);
        m_grid->setColWidth(c, col.width);
        m_grid->setColData(c, col.kind);
        if (col.color)
            m_grid->setColForeColor(c, col.color);
    }
    if (rs.recordCount() > 0)
        m_grid->setRows(m_grid->Rows() + 1); // the entry row (an empty result already shows one)
    m_grid->widenToCaptions();
    m_grid->setRedraw(true);
    m_loaded = true;
    return true;
}

void GridPage::addEntryRowIfUsed()
{
    const int last = m_grid->Rows() - 1;
    // Row 0 is the header; with no data row the grid becomes header plus one entry row.
    if (last < 1) {
        m_grid->setRows(2);
        return;
    }
    for (int c = 0; c < m_grid->Cols(); ++c) {
        // A non-blank cell in the last row means it is in use, so one row is added: 4 rows (last
        // 3) become 5.
        if (!m_grid->TextMatrix(last, c).trimmed().isEmpty()) {
            m_grid->setRows(last + 2);
            return;
        }
    }
}

bool GridPage::selectRowWith(int col, const QString &text)
{
    for (int r = 1; r < m_grid->Rows(); ++r) {
        if (!text.isEmpty() && m_grid->TextMatrix(r, col) == text) {
            m_grid->setRow(r);
            return true;
        }
    }
    return false;
}

QVector<QStringList> GridPage::rowsForSaving()
{
    m_grid->DataGridStaff_LeaveCell();
    return m_grid->dataRows();
}

} // namespace tess
