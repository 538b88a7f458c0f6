/*
 * Shows the documents of one task in a locked grid and opens the document editor on a double
 * click. load stores the gateway, task and project so openRow can reload afterwards, reads the
 * rows through TaskLookups, sets fixed captions and widths, adds a blank row when there are
 * records, and restores the scroll position. openRow passes the row's key to the injected editor
 * callback, reloads, selects the saved document and emits changed.
 */
#include "TaskDocumentsPage.h"

#include "core/app/Prompter.h"
#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/editors/task/TaskLookups.h"
#include "ui/widgets/CellEditor.h"
#include "ui/widgets/EditGrid.h"

#include <QVBoxLayout>

namespace tess {

TaskDocumentsPage::TaskDocumentsPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("document"));
    m_grid = new EditGrid(this);
    m_grid->setObjectName(QStringLiteral("DataGridDocument"));
    m_grid->setAccessibleName(QStringLiteral("Documents"));
    m_grid->setCellLocked(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    connect(m_grid, &EditGrid::DblClick, this, [this] { openRow(m_grid->Row()); });
}

bool TaskDocumentsPage::load(DataGateway &gateway, qint64 task, qint64 project)
{
    // A task key of 0 or below returns false before anything is stored or the grid touched.
    if (task <= 0)
        return false;
    m_gateway = &gateway;
    m_task = task;
    m_project = project;
    Recordset rs;
    const DataStatus st = TaskLookups::documents(gateway, task, &rs);
    if (!st) {
        Prompter::instance().failure(st);
        return false;
    }
    const int top = m_grid->TopRow();
    m_grid->loadRecordset(rs);
    const QStringList headers{QString(), QStringLiteral("Document"), QStringLiteral("Date create"),
                              QStringLiteral("Date reply"), QStringLiteral("From"), QStringLiteral("To"),
                              QStringLiteral("Status")};
    // Column 0 gets width 0, so the key column is kept in the grid but not seen.
    const int widths[] = {0, 3000, 1000, 1000, 2500, 2500, 1000};
    for (int c = 0; c < headers.size(); ++c) {
        m_grid->ColName(c, headers.at(c));
        m_grid->setColWidth(c, widths[c]);
    }
    if (rs.recordCount() > 0)
        m_grid->setRows(m_grid->Rows() + 1);
    // The previous top row is restored only while it is still within the reloaded rows.
    if (top > 0 && top < m_grid->Rows())
        m_grid->setTopRow(top);
    return true;
}

void TaskDocumentsPage::openRow(int row)
{
    // Nothing happens without an editor callback or a prior load, or on row 0.
    if (!m_editor || !m_gateway || row < 1)
        return;
    // Key text that is not a whole number, as on the blank row, gives 0, which opens the editor
    // for a new document.
    const qint64 key = wholeOrZero(m_grid->TextMatrix(row, 0));
    const auto [ok, saved] = m_editor(key, m_task, m_project, window());
    if (!ok)
        return;
    load(*m_gateway, m_task, m_project);
    // After the reload the row whose key equals the saved one is made current; if none matches,
    // the current row is left as the reload set it.
    for (int r = 1; r < m_grid->Rows(); ++r) {
        if (wholeOrZero(m_grid->TextMatrix(r, 0)) == saved) {
            m_grid->setRow(r);
            break;
        }
    }
    emit changed();
}

} // namespace tess
