/*
 * Shows one task's person-work or material lines in an EditGrid. Column 6 holds the person or
 * material key, column 0 the task key, and lines are read from row 1 down. load fetches the lines,
 * and setUpGrid then sets up columns, rate formatting, the blank entry line and totals. The grid's
 * add, delete and action buttons lead to choose, removeLine and openDetail. These fill a line from
 * lookups, blank it while dropping its pending detail rows, or open WorkDetailDialog and write
 * back a quantity and an average rate. Detail rows are shared through the PendingWorkRows
 * reference, keyed by the material flag, task and key, and every edit emits changed.
 */
#include "TaskWorkPage.h"

#include "core/app/Prompter.h"
#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/editors/task/TaskLookups.h"
#include "core/editors/work/PendingWorkRows.h"
#include "ui/editors/work/WorkDetailDialog.h"
#include "core/reports/CellNumber.h"
#include "ui/widgets/CellEditor.h"
#include "ui/widgets/CellEditorKind.h"
#include "ui/widgets/EditGrid.h"

#include <QVBoxLayout>

namespace tess {

namespace {
// A line counts as filled only when this column reads as a nonzero whole number.
constexpr int KeyColumn = 6;
// Colour value given to setColForeColor for the estimate quantity and estimate rate columns.
constexpr int Blue = 16711680;
} // namespace

TaskWorkPage::TaskWorkPage(bool material, PendingWorkRows &pending, QWidget *parent)
    : QWidget(parent), m_material(material), m_pending(pending)
{
    setObjectName(material ? QStringLiteral("material") : QStringLiteral("staff"));
    m_grid = new EditGrid(this);
    m_grid->setObjectName(material ? QStringLiteral("DataGridMaterial") : QStringLiteral("DataGridStaff"));
    m_grid->setAccessibleName(material ? QStringLiteral("Materials") : QStringLiteral("Job"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);

    // The line's current key is passed to the picker; a result of zero or less means nothing was
    // chosen.
    connect(m_grid, &EditGrid::AddClick, this, [this](int, int row, int, int) {
        if (!m_picker)
            return;
        const qint64 current = wholeOrZero(m_grid->TextMatrix(row, KeyColumn));
        const qint64 key = m_picker(m_material ? RecordKind::Material : RecordKind::Person, current, m_grid);
        if (key > 0)
            choose(row, key);
    });
    connect(m_grid, &EditGrid::DeleteClick, this, [this](int, int row, int, int) { removeLine(row); });
    // The cell point is mapped to screen coordinates so the detail dialog can be placed next to
    // the cell.
    connect(m_grid, &EditGrid::ActionClick, this, [this](int col, int row, int x, int y) {
        openDetail(row, col, m_grid->mapToGlobal(QPoint(x, y)));
    });
}

// Must run after loadRecordset, because it reformats the loaded cells and decides the entry line
// from the last loaded row.
void TaskWorkPage::setUpGrid()
{
    m_grid->setTotalVisible(true);
    m_grid->setEstNumber(2);
    m_grid->setActNumber(3);
    m_grid->setEstRateNumber(4);
    m_grid->setActRateNumber(5);
    m_grid->setColForeColor(2, Blue);
    m_grid->setColForeColor(4, Blue);
    const QStringList headers = m_material
        ? QStringList{QString(), QStringLiteral("Material Name"), QStringLiteral("Estimate"), QStringLiteral("Actual"),
                      QStringLiteral("Est.Price"), QStringLiteral("Act.Price"), QString()}
        : QStringList{QString(), QStringLiteral("Person Name"), QStringLiteral("Estimate,hours"),
                      QStringLiteral("Actual,hours"), QStringLiteral("Est.Rate,$/h"), QStringLiteral("Act.Rate,$/h"),
                      QString()};
    const int widths[] = {0, 3000, 1200, 1200, 1200, 1200, 0};
    // Only the name column picks a record and only the two quantity columns open the detail
    // dialog; the rate columns do neither.
    const int kinds[] = {0, PickerCell, ActionCell, ActionCell, 0, 0, 0};
    for (int c = 0; c < headers.size(); ++c) {
        m_grid->ColName(c, headers.at(c));
        m_grid->setColWidth(c, widths[c]);
        m_grid->setColData(c, kinds[c]);
    }
    // Rate columns 4 and 5 of filled lines are rewritten through formatTotal; blank lines are left
    // as they are.
    for (int r = 1; r < m_grid->Rows(); ++r) {
        for (int c : {4, 5}) {
            if (!m_grid->TextMatrix(r, KeyColumn).isEmpty())
                m_grid->setTextMatrix(r, c, formatTotal(cellNumberOrZero(m_grid->TextMatrix(r, c))));
        }
    }
    // A loaded task shows its lines and one blank line to add to (an empty
    // load's one row shows "0" in its number cells).
    if (wholeOrZero(m_grid->TextMatrix(m_grid->Rows() - 1, KeyColumn)) != 0)
        m_grid->setRows(m_grid->Rows() + 1);
    else
        for (int c = 0; c < m_grid->Cols(); ++c)
            m_grid->setTextMatrix(m_grid->Rows() - 1, c, QString());
    // Totals are placed under the quantity columns 2 and 3 once every cell and width is final.
    m_grid->widenToCaptions();
    m_grid->placeTotalsUnder(2, 3, m_material ? QStringLiteral("Total cost ") : QStringLiteral("Total cost of work"));
    m_grid->CalcJob();
}

bool TaskWorkPage::load(DataGateway &gateway, qint64 task)
{
    // A task key of zero or less is refused before any state changes, so a new task never loads;
    // m_loaded becomes true only after a successful load.
    if (task <= 0)
        return false;
    m_gateway = &gateway;
    m_task = task;
    Recordset rs;
    const DataStatus st = TaskLookups::workLines(gateway, m_material, task, &rs);
    if (!st) {
        Prompter::instance().failure(st);
        return false;
    }
    m_grid->loadRecordset(rs);
    setUpGrid();
    m_loaded = true;
    return true;
}

// Scans from row 1 and skips the row given as except, so a line does not count as a duplicate of
// itself; -1 means no other row has the key.
int TaskWorkPage::rowWithKey(qint64 key, int except) const
{
    for (int r = 1; r < m_grid->Rows(); ++r) {
        if (r != except && wholeOrZero(m_grid->TextMatrix(r, KeyColumn)) == key)
            return r;
    }
    return -1;
}

void TaskWorkPage::addBlankRowIfLast(int row)
{
    if (row == m_grid->Rows() - 1)
        m_grid->setRows(m_grid->Rows() + 1);
}

void TaskWorkPage::choose(int row, qint64 key)
{
    if (!m_gateway || row < 1 || key <= 0)
        return;
    // Choosing a key that another line already has moves the current cell to that line and only
    // informs the user.
    const int present = rowWithKey(key, row);
    if (present > 0) {
        m_grid->setRow(present);
        m_grid->setCol(1);
        m_grid->DataGridStaff_LeaveCell();
        Prompter::instance().inform(m_material ? QStringLiteral("This task is present already")
                                               : QStringLiteral("This person is present already"));
        return;
    }
    // When a line gets a different key, the pending detail rows of the old pair are cleared,
    // because they no longer match the line.
    const qint64 old = wholeOrZero(m_grid->TextMatrix(row, KeyColumn));
    if (old > 0 && old != key)
        m_pending.clearPair(m_material, m_task, old);

    TaskLookups::WorkLine line;
    if (const DataStatus st = TaskLookups::workLine(*m_gateway, m_material, key, &line); !st) {
        Prompter::instance().failure(st);
        return;
    }
    if (!line.found)
        return;
    // A material needs a name, and its quantities and prices all start at "0". A person starts
    // with zero quantities and both rates set to the looked-up rate.
    if (m_material) {
        if (line.name.isEmpty())
            return;
        for (int c = 2; c <= 5; ++c)
            m_grid->setTextMatrix(row, c, QStringLiteral("0"));
        m_grid->setTextMatrix(row, 1, line.name);
    } else {
        m_grid->setTextMatrix(row, 1, line.name);
        const QString rate = formatTotal(line.rate);
        m_grid->setTextMatrix(row, 2, QStringLiteral("0"));
        m_grid->setTextMatrix(row, 3, QStringLiteral("0"));
        m_grid->setTextMatrix(row, 4, rate);
        m_grid->setTextMatrix(row, 5, rate);
    }
    m_grid->setTextMatrix(row, KeyColumn, QString::number(key));
    // The task key goes into column 0 only once the line is filled.
    m_grid->setTextMatrix(row, 0, QString::number(m_task));
    addBlankRowIfLast(row);
    m_grid->CalcJob();
    emit changed();
}

void TaskWorkPage::removeLine(int row)
{
    // Row 0 and rows past the end are ignored. The row is blanked rather than deleted, so
    // rowWithKey no longer finds its key.
    if (row < 1 || row >= m_grid->Rows())
        return;
    const qint64 key = wholeOrZero(m_grid->TextMatrix(row, KeyColumn));
    if (key > 0)
        m_pending.clearPair(m_material, m_task, key);
    for (int c = 0; c < m_grid->Cols(); ++c)
        m_grid->setTextMatrix(row, c, QString());
    m_grid->CalcJob();
    emit changed();
}

void TaskWorkPage::openDetail(int row, int col, const QPoint &globalCell)
{
    const qint64 other = wholeOrZero(m_grid->TextMatrix(row, KeyColumn));
    // Any column other than the two quantities, or a line without a key, does nothing beyond
    // emitting changed.
    if (!m_gateway || m_task <= 0 || other <= 0 || (col != 2 && col != 3)) {
        emit changed();
        return;
    }
    const bool estimate = col == 2;
    WorkDetailDialog::Request req;
    req.kind = WorkRowKinds::of(m_material, estimate);
    const QString what = m_material ? QStringLiteral("material for ") : QStringLiteral("job for ");
    req.caption = (estimate ? QStringLiteral("Estimate ") : QStringLiteral("Actual ")) + what
        + m_grid->TextMatrix(row, 1);
    req.task = m_task;
    req.other = other;
    if (m_dates) {
        const auto dates = m_dates();
        req.start = dates.first;
        req.end = dates.second;
    }
    // Estimate uses columns 2 and 4, actual uses 3 and 5. The current rate goes in as
    // previousCost, so the dialog has a rate to fall back on.
    const int quantityCol = estimate ? 2 : 3;
    const int rateCol = estimate ? 4 : 5;
    req.previousCost = cellNumberOrZero(m_grid->TextMatrix(row, rateCol));
    const WorkDetailDialog::Result r = WorkDetailDialog::open(m_pending, *m_gateway, req, window(), globalCell);
    // A cancelled dialog leaves the cells as they were, but changed is emitted either way.
    if (r.ok) {
        m_grid->setTextMatrix(row, quantityCol, QString::number(r.quantity, 'g', 15));
        m_grid->setTextMatrix(row, rateCol, formatTotal(r.cost));
        m_grid->CalcJob();
        addBlankRowIfLast(row);
    }
    emit changed();
}

} // namespace tess
