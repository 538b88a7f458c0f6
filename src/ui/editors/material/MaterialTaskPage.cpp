/*
 * Runs the material editor's tab of tasks that plan or use the material. load queries the tasks
 * once, fills the grid, shows both price columns with two decimals, hides the key columns and adds
 * a blank entry row. Add and delete clicks on the task column pick or remove a task. Action clicks
 * on Estimate or Actual open the detail dialog through the replaceable detailOpener, which
 * collects rows in m_pending. store writes m_pending only after markEdited has run on a loaded
 * page.
 */
#include "MaterialTaskPage.h"

#include "core/editors/material/MaterialMovements.h"
#include "core/editors/money/PageQuery.h"
#include "core/editors/money/PickedRecords.h"

#include "ui/editors/money/GridRows.h"
#include "core/editors/money/RecordNames.h"
#include "ui/editors/money/RecordPick.h"

#include "core/app/Prompter.h"
#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/reports/CellNumber.h"
#include "ui/widgets/CellEditor.h"
#include "ui/widgets/EditGrid.h"

#include <QVBoxLayout>

namespace tess {

namespace {

// Columns of the view MatActionSumTask.
enum Column { TaskKey = 0, TaskName = 1, MaterialName = 2, Estimate = 3, Actual = 4, AvEstPrice = 5,
              AvActPrice = 6, MaterialKey = 7 };

// Entries follow the Column order. A width of 0 hides TaskKey, MaterialName and MaterialKey. Only
// TaskName takes a picker, Estimate and Actual take action clicks, and the price columns take no
// editor.
const QVector<GridColumnSpec> kColumns = {
    {0, "", NoCellEditor},         {4500, "Project:Task", PickerCell}, {0, "", NoCellEditor},
    {1200, "Estimate", ActionCell}, {1200, "Actual", ActionCell},       {1200, "Est.Price", NoCellEditor},
    {1200, "Act.Price", NoCellEditor}, {0, "", NoCellEditor},
};

} // namespace

MaterialTaskPage::MaterialTaskPage(QWidget *parent)
    : QWidget(parent)
    , m_grid(new EditGrid(this))
{
    setObjectName(QStringLiteral("pageTask"));
    m_grid->setObjectName(QStringLiteral("EditGrid2"));
    m_grid->setAccessibleName(QStringLiteral("Using material in tasks"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    // Row 0 is the header, so only data rows on the task column react, and a read-only page
    // ignores the click.
    connect(m_grid, &EditGrid::AddClick, this, [this](int col, int row, int, int) {
        if (!m_readOnly && row >= 1 && col == TaskName)
            pickTask(row);
    });
    // Same filter as the add click: a read-only page, the header row and columns other than
    // TaskName are ignored.
    connect(m_grid, &EditGrid::DeleteClick, this, [this](int col, int row, int, int) {
        if (!m_readOnly && row >= 1 && col == TaskName)
            removeLine(row);
    });
    // openDetail applies its own column and state checks, so this needs no lambda.
    connect(m_grid, &EditGrid::ActionClick, this, &MaterialTaskPage::openDetail);
}

MaterialTaskPage::~MaterialTaskPage() = default;

MaterialTaskPage::DetailOpener &MaterialTaskPage::detailOpener()
{
    // A function-local static shared by every page. When it is empty, openDetail gets a
    // default-constructed Result instead of calling it.
    static DetailOpener opener = &WorkDetailDialog::open;
    return opener;
}

QString MaterialTaskPage::presentAlready()
{
    return QStringLiteral("This task is present already");
}

void MaterialTaskPage::load(DataGateway &gateway, qint64 materialKey)
{
    // Loads once only, so a second call keeps the grid and its unsaved edits. On a failed query
    // m_loaded stays false and a later call tries again.
    if (m_loaded)
        return;
    m_gateway = &gateway;
    m_materialKey = materialKey;
    Recordset rs;
    const DataStatus st = PageQuery(MaterialMovements::tasksQuery(materialKey)).open(gateway, &rs);
    if (!st) {
        Prompter::instance().failure(st);
        return;
    }
    m_grid->setNegativeColor(255);
    m_grid->setPositiveColor(0);
    m_grid->setColForeColor(Estimate, 16711680);
    m_grid->setColForeColor(AvEstPrice, 16711680);
    m_grid->setEstNumber(Estimate);
    m_grid->setActNumber(Actual);
    m_grid->setEstRateNumber(AvEstPrice);
    m_grid->setActRateNumber(AvActPrice);
    m_grid->setTotalVisible(true);
    m_grid->loadRecordset(rs);
    // Starts at row 1 to skip the header. For example "3.5" becomes "3.50", and cellNumberOrZero
    // turns empty text into "0.00".
    for (int row = 1; row < m_grid->Rows(); ++row)
        for (int col : {AvEstPrice, AvActPrice})
            m_grid->setTextMatrix(row, col, QString::number(cellNumberOrZero(m_grid->TextMatrix(row, col)), 'f', 2));
    // applyColumnSpecs stops at the grid's column count, so a recordset with fewer columns gets
    // fewer specs applied.
    applyColumnSpecs(m_grid, kColumns);
    ensureEntryRow(m_grid, TaskKey, {TaskName});
    m_grid->TotalPos(3000, 1200, 1200, QStringLiteral("Total cost "));
    m_grid->CalcJob();
    // Applies a read-only state set before loading.
    m_grid->setCellLocked(m_readOnly);
    m_loaded = true;
}

void MaterialTaskPage::pickTask(int row)
{
    if (!m_gateway)
        return;
    // The row's current task is 0 on the blank entry row. It is passed to the picker as the
    // starting choice and, below, tells whether a task is being replaced.
    const qint64 old = gridKey(m_grid, row, TaskKey);
    const qint64 key = pickRecord(RecordKind::Task, old, m_grid, QStringLiteral("ProjectListMG"));
    // A key of 0 or less means nothing was picked, and the row stays as it was.
    if (key <= 0)
        return;
    // The scan includes the row itself, so picking the task the row already has also gets the
    // message. The cursor moves to the line that holds the task.
    for (int other = 1; other < m_grid->Rows(); ++other) {
        if (gridKey(m_grid, other, TaskKey) != key)
            continue;
        m_grid->setRow(other);
        m_grid->setCol(TaskName);
        m_grid->DataGridStaff_LeaveCell();
        Prompter::instance().message(presentAlready(), QString(), Prompter::Buttons::Ok, Prompter::Icon::None);
        return;
    }
    const QString name = RecordNames::task(*m_gateway, key);
    // A blank name leaves the row and the pending rows untouched.
    if (name.trimmed().isEmpty())
        return;
    // The material leaves the replaced task: its rows there go on OK.
    if (old > 0)
        clearPair(old);
    // The other cells are kept, while both quantities and both prices restart at 0 because they
    // belonged to the previous task. For example, replacing task 7 by task 9 clears the pending
    // pair of task 7 first.
    QStringList cells = gridRowCells(m_grid, row);
    cells[TaskKey] = QString::number(key);
    cells[TaskName] = name;
    for (int col : {Estimate, Actual, AvEstPrice, AvActPrice})
        cells[col] = QStringLiteral("0");
    cells[MaterialKey] = QString::number(m_materialKey);
    setGridRowCells(m_grid, row, cells);
    // When the picked row was the blank entry row, a new blank row is added after it.
    ensureEntryRow(m_grid, TaskKey, {TaskName});
    markEdited();
}

void MaterialTaskPage::removeLine(int row)
{
    // The line is blanked but stays in the grid, and only a line with a task clears that task's
    // pending rows.
    const qint64 task = gridKey(m_grid, row, TaskKey);
    if (task > 0)
        clearPair(task);
    setGridRowCells(m_grid, row, QStringList());
    m_grid->CalcJob();
    markEdited();
}

void MaterialTaskPage::clearPair(qint64 task)
{
    m_pending.clearPair(true, task, m_materialKey);
}

void MaterialTaskPage::openDetail(int col, int row, int x, int y)
{
    const qint64 task = gridKey(m_grid, row, TaskKey);
    // Use in tasks is entered for a saved material on a chosen task only.
    if (m_readOnly || !m_gateway || m_materialKey <= 0 || task <= 0 || (col != Estimate && col != Actual))
        return;
    const bool estimate = col == Estimate;
    WorkDetailDialog::Request request;
    request.kind = WorkRowKinds::of(true, estimate);
    request.caption = (estimate ? QStringLiteral("Estimate material for ") : QStringLiteral("Actual material for "))
                      + m_grid->TextMatrix(row, TaskName);
    request.task = task;
    request.other = m_materialKey;
    // Both dates default to today. When the task's dates are found, each one is replaced through
    // dateOrToday.
    request.start = request.end = today();
    if (const PickedRow dates = PickedRecords::taskDates(*m_gateway, task); dates.found) {
        request.start = dateOrToday(dates.at(0));
        request.end = dateOrToday(dates.at(1));
    }
    // Estimate pairs with AvEstPrice and Actual with AvActPrice. The price shown now is handed to
    // the dialog as previousCost.
    const int priceColumn = estimate ? AvEstPrice : AvActPrice;
    request.previousCost = cellNumberOrZero(m_grid->TextMatrix(row, priceColumn));
    // The dialog collects its rows into m_pending and is placed at the clicked point mapped to
    // screen coordinates.
    const WorkDetailDialog::Result result =
        detailOpener() ? detailOpener()(m_pending, *m_gateway, request, this, m_grid->mapToGlobal(QPoint(x, y)))
                       : WorkDetailDialog::Result();
    // Only an accepted dialog changes the line, for example a cost of 12.5 is written as "12.50".
    // The grid is then recalculated.
    if (result.ok) {
        m_grid->setTextMatrix(row, col, QString::number(result.quantity));
        m_grid->setTextMatrix(row, priceColumn, QString::number(result.cost, 'f', 2));
        ensureEntryRow(m_grid, TaskKey, {TaskName});
        m_grid->CalcJob();
    }
    markEdited();
}

void MaterialTaskPage::resetPending()
{
    m_pending.reset();
}

DataStatus MaterialTaskPage::store(DataGateway &gateway, int userKey)
{
    // A page never edited returns success without touching the gateway or m_pending.
    if (!m_edited)
        return DataStatus::success();
    return m_pending.store(gateway, userKey);
}

void MaterialTaskPage::markEdited()
{
    // Changes made during loading do not count, because m_loaded is set only at the end of load.
    if (!m_loaded)
        return;
    m_edited = true;
    emit edited();
}

void MaterialTaskPage::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    // Locks the cells of an already loaded grid at once; load applies the same flag again.
    m_grid->setCellLocked(readOnly);
}

} // namespace tess
