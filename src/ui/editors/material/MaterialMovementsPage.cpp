/*
 * Shows and edits a material's stock movements in an EditGrid. load runs once: it fills the grid
 * and collects the keys of rows that belong to documents, and a DocumentRowGuard refuses edits to
 * those rows. Picking a company fills a row with zero quantities and the editor's current cost.
 * Deleting blanks a row. Any change sets m_edited and emits edited. store writes nothing unless
 * the page was loaded and edited.
 */
#include "MaterialMovementsPage.h"

#include "core/editors/money/PageQuery.h"

#include "core/editors/material/MaterialMovements.h"
#include "ui/editors/money/DocumentRowGuard.h"
#include "ui/editors/money/GridRows.h"
#include "core/editors/money/RecordNames.h"
#include "ui/editors/money/RecordPick.h"

#include "core/app/Prompter.h"
#include "core/data/DataGateway.h"
#include "ui/widgets/CellEditor.h"
#include "ui/widgets/EditGrid.h"

#include <QVBoxLayout>

namespace tess {

namespace {

using M = MaterialMovements::Column;

// One spec per grid column: width in twips, caption and cell editor. Columns 0, 7 and 8 have width
// 0 and stay hidden.
const QVector<GridColumnSpec> kColumns = {
    {0, "", NoCellEditor},           {1000, "Date", DateCell},         {2800, "Company", PickerCell},
    {1100, "Estimate", SpinCell},    {1100, "Actual", SpinCell},       {1100, "Est.Price", SpinCell},
    {1100, "Act.Price", SpinCell},   {0, "", NoCellEditor},            {0, "", NoCellEditor},
    {1500, "Document", NoCellEditor},
};

} // namespace

MaterialMovementsPage::MaterialMovementsPage(std::function<QString()> cost, QWidget *parent)
    : QWidget(parent)
    , m_cost(std::move(cost))
    , m_grid(new EditGrid(this))
{
    setObjectName(QStringLiteral("pageMove"));
    m_grid->setObjectName(QStringLiteral("EditGrid1"));
    m_grid->setAccessibleName(QStringLiteral("Material receiving and shipping"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);

    // The guard is told a row is protected when isDocumentRow says it belongs to a document.
    m_guard = new DocumentRowGuard(m_grid, [this](int row) { return isDocumentRow(row); });
    connect(m_grid, &EditGrid::AddClick, this, [this](int col, int row, int, int) {
        // Row 0 is the header. Only the company column opens the picker, and never on a guarded
        // row.
        if (!m_readOnly && row >= 1 && col == M::CompanyName && !m_guard->refuse(row))
            pickCompany(row);
    });
    connect(m_grid, &EditGrid::DeleteClick, this, [this](int, int row, int, int) {
        if (m_readOnly || row < 1 || m_guard->refuse(row))
            return;
        // The row stays blank; its stored movement is deleted on OK.
        setGridRowCells(m_grid, row, QStringList());
        // Blanking a row counts as an edit, so store runs on OK.
        markEdited();
    });
    connect(m_grid, &EditGrid::CellChanged, this, &MaterialMovementsPage::markEdited);
    connect(m_grid, &EditGrid::UpClick, this, &MaterialMovementsPage::markEdited);
    connect(m_grid, &EditGrid::DownClick, this, &MaterialMovementsPage::markEdited);
}

// A row belongs to a document if it shows a document name or its key was among those collected at
// load.
bool MaterialMovementsPage::isDocumentRow(int row) const
{
    return !m_grid->TextMatrix(row, M::DocumentName).trimmed().isEmpty()
           || m_documentKeys.contains(gridKey(m_grid, row, M::Key));
}

// Returns at once if already loaded. On a failed query the error is shown and m_loaded stays
// false, so the next tab change tries again.
void MaterialMovementsPage::load(DataGateway &gateway, qint64 materialKey)
{
    if (m_loaded)
        return;
    m_gateway = &gateway;
    Recordset rs;
    DataStatus st = PageQuery(MaterialMovements::gridQuery(materialKey)).open(gateway, &rs);
    if (st)
        st = MaterialMovements::documentKeys(gateway, materialKey, &m_documentKeys);
    if (!st) {
        Prompter::instance().failure(st);
        return;
    }
    m_grid->setNegativeColor(255);
    m_grid->setPositiveColor(0);
    m_grid->setColForeColor(M::EstQuantity, 16711680);
    m_grid->setColForeColor(M::EstPrice, 16711680);
    m_grid->setEstNumber(M::EstQuantity);
    m_grid->setActNumber(M::Quantity);
    m_grid->setEstRateNumber(M::EstPrice);
    m_grid->setActRateNumber(M::Price);
    m_grid->setTotalVisible(true);
    // The rows are loaded before the column specs are applied, so the specs act on the loaded
    // columns.
    m_grid->loadRecordset(rs);
    applyColumnSpecs(m_grid, kColumns);
    // Keeps a blank row at the end for a new movement.
    ensureEntryRow(m_grid, M::Key, {M::CompanyName});
    m_grid->TotalPos(3800, 1100, 1100, QStringLiteral("Total cost: "));
    // A read-only state set before loading takes effect here.
    m_grid->setCellLocked(m_readOnly);
    // The guard records the grid's state only after loading is complete.
    m_guard->remember();
    m_loaded = true;
}

void MaterialMovementsPage::pickCompany(int row)
{
    if (!m_gateway)
        return;
    // The picker opens at the row's current company key. A cancel, or a company with no name,
    // leaves the row unchanged.
    const qint64 key = pickRecord(RecordKind::Company, gridKey(m_grid, row, M::CompanyKey), m_grid,
                                  QStringLiteral("CompanyListM"));
    if (key <= 0)
        return;
    const QString name = RecordNames::company(*m_gateway, key);
    if (name.trimmed().isEmpty())
        return;
    // Both quantities are reset to "0", and both prices start at the editor's current cost text.
    QStringList cells = gridRowCells(m_grid, row);
    cells[M::CompanyName] = name;
    cells[M::CompanyKey] = QString::number(key);
    cells[M::EstQuantity] = QStringLiteral("0");
    cells[M::Quantity] = QStringLiteral("0");
    const QString cost = m_cost ? m_cost() : QString();
    cells[M::EstPrice] = cost;
    cells[M::Price] = cost;
    setGridRowCells(m_grid, row, cells);
    // Filling the last row adds a new blank entry row after it.
    ensureEntryRow(m_grid, M::Key, {M::CompanyName});
    markEdited();
}

// Ignored until load finishes, so grid signals fired while loading do not count as edits.
void MaterialMovementsPage::markEdited()
{
    if (!m_loaded)
        return;
    m_edited = true;
    emit edited();
}

// Passes every data row and the row-0 captions to MaterialMovements::check. The captions are there
// for its messages.
DataStatus MaterialMovementsPage::validate() const
{
    if (!m_loaded)
        return DataStatus::success();
    m_grid->DataGridStaff_LeaveCell();
    QStringList headers;
    for (int col = 0; col < m_grid->Cols(); ++col)
        headers << m_grid->TextMatrix(0, col);
    // A document's rows are not written here.
    return MaterialMovements::check(m_grid->dataRows(), headers, [this](const QStringList &cells) {
        return !cells.value(M::DocumentName).trimmed().isEmpty()
               || m_documentKeys.contains(cells.value(M::Key).toLongLong());
    });
}

// Validates again before writing, since store may be called without a prior validate.
DataStatus MaterialMovementsPage::store(DataGateway &gateway, qint64 materialKey, int userKey)
{
    if (!m_loaded || !m_edited)
        return DataStatus::success();
    const DataStatus st = validate();
    if (!st)
        return st;
    return MaterialMovements::store(gateway, m_grid->dataRows(), materialKey, userKey);
}

// Locks or unlocks the grid cells; the flag also blocks the add and delete handlers.
void MaterialMovementsPage::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    m_grid->setCellLocked(readOnly);
}

} // namespace tess
