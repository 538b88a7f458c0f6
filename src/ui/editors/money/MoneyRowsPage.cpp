/*
 * Shows one grid of money movements for a task or an account, with either person or company rows.
 * m_columns gives the column indexes for the owner. load runs once: it queries, sets colours,
 * loads the rows, sets up the columns, adds totals only for a task, adds the entry row, locks the
 * cells when read-only and has the guard remember the document rows. Add and delete clicks pass
 * through the guard, then through the pickers that fill the row. store checks and writes the rows
 * only when the page was loaded and edited.
 */
#include "MoneyRowsPage.h"

#include "core/editors/money/PageQuery.h"

#include "DocumentRowGuard.h"
#include "GridRows.h"
#include "RecordPick.h"

#include "core/app/Prompter.h"
#include "core/data/DataGateway.h"
#include "core/editors/LatestCurrencyRate.h"
#include "core/editors/money/RecordNames.h"
#include "core/reports/CellDate.h"
#include "core/reports/CellNumber.h"
#include "ui/widgets/CellEditor.h"
#include "ui/widgets/EditGrid.h"

#include <QDate>
#include <QVBoxLayout>

#include <cmath>

namespace tess {

namespace {

// Colour values handed to the grid for negative, positive and estimate text.
constexpr int Red = 255;
constexpr int Black = 0;
constexpr int Blue = 16711680;

// The task editor's tabs (the party column's header is set by the page).
const QVector<GridColumnSpec> kTaskColumns = {
    {0, "", NoCellEditor},        {1000, "Date", DateCell},     {1900, "Account", PickerCell},
    {700, "curr", NoCellEditor},  {1000, "Estimate", SpinCell}, {1000, "Actual", SpinCell},
    {1000, "Est.Rate", SpinCell}, {1000, "Act.Rate", SpinCell}, {1800, "", PickerCell},
    {1500, "Document", NoCellEditor}, {0, "", NoCellEditor},    {0, "", NoCellEditor},
    {0, "", NoCellEditor},        {0, "", NoCellEditor},        {0, "", NoCellEditor},
};

// The account editor's grids.
const QVector<GridColumnSpec> kAccountColumns = {
    {0, "", NoCellEditor},           {1000, "Date", DateCell},        {2000, "", PickerCell},
    {1100, "Est.Amount", SpinCell},  {1100, "Act.Amount", SpinCell},  {1000, "Est.Rate", SpinCell},
    {1000, "Act.Rate", SpinCell},    {2500, "Project:Task", PickerCell}, {1800, "Document", NoCellEditor},
    {0, "", NoCellEditor},           {0, "", NoCellEditor},           {0, "", NoCellEditor},
    {0, "", NoCellEditor},
};

// Today's date as cell text, used to date new or undated rows.
QString todayText()
{
    return cellDateText(QDate::currentDate());
}

} // namespace

MoneyRowsPage::MoneyRowsPage(MoneyOwner owner, MoneyParty party, QWidget *parent)
    : QWidget(parent)
    , m_owner(owner)
    , m_party(party)
    , m_columns(MoneyGridColumns::of(owner))
    , m_grid(new EditGrid(this))
{
    const bool person = party == MoneyParty::Person;
    setObjectName(person ? QStringLiteral("pagePerson") : QStringLiteral("pageCompany"));
    // Object names differ by owner and party, so each of the four grids has its own name.
    m_grid->setObjectName(owner == MoneyOwner::Account ? (person ? QStringLiteral("EditGrid2") : QStringLiteral("EditGrid1"))
                                                       : (person ? QStringLiteral("EditGridPerson")
                                                                 : QStringLiteral("EditGridCompany")));
    m_grid->setAccessibleName(person ? QStringLiteral("Person payments") : QStringLiteral("Company transactions"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);

    // The guard is a child of the grid. Its test reads the row's current cells each time, so it
    // follows the row's content rather than its position.
    m_guard = new DocumentRowGuard(m_grid, [this](int row) { return m_columns.isDocumentRow(rowCells(row)); });
    connect(m_grid, &EditGrid::AddClick, this, [this](int col, int row, int, int) { onAdd(col, row); });
    connect(m_grid, &EditGrid::DeleteClick, this, [this](int col, int row, int, int) { onDelete(col, row); });
    // Cell changes and up and down clicks mark the page as edited. markEdited ignores them until
    // load has finished, so loading itself counts as no edit.
    connect(m_grid, &EditGrid::CellChanged, this, &MoneyRowsPage::markEdited);
    connect(m_grid, &EditGrid::UpClick, this, &MoneyRowsPage::markEdited);
    connect(m_grid, &EditGrid::DownClick, this, &MoneyRowsPage::markEdited);
}

QStringList MoneyRowsPage::headers() const
{
    QStringList h;
    for (int col = 0; col < m_grid->Cols(); ++col)
        h << m_grid->TextMatrix(0, col);
    return h;
}

void MoneyRowsPage::load(DataGateway &gateway, qint64 ownerKey)
{
    // Loads once only, keeping edits when the user switches tabs. A failed query leaves m_loaded
    // false so a later call tries again.
    if (m_loaded)
        return;
    m_gateway = &gateway;
    Recordset rs;
    const DataStatus st = PageQuery(moneyGridQuery(m_owner, m_party, ownerKey)).open(gateway, &rs);
    if (!st) {
        Prompter::instance().failure(st);
        return;
    }
    m_grid->setNegativeColor(Red);
    m_grid->setPositiveColor(Black);
    m_grid->setColForeColor(m_columns.estimate, Blue);
    m_grid->setColForeColor(m_columns.estimateRate, Blue);
    m_grid->setEstNumber(m_columns.estimate);
    m_grid->setActNumber(m_columns.actual);
    m_grid->setEstRateNumber(m_columns.estimateRate);
    m_grid->setActRateNumber(m_columns.actualRate);
    // Only a task's grid shows totals, and TotalPos below is placed only for it.
    m_grid->setTotalVisible(m_owner == MoneyOwner::Task);
    m_grid->loadRecordset(rs);
    setUpColumns();
    if (m_owner == MoneyOwner::Task)
        m_grid->TotalPos(3600, 1000, 1000, QStringLiteral("Total: "));
    ensureEntryRow();
    m_grid->setCellLocked(m_readOnly);
    // Called after every loading step, so the snapshot holds the cells exactly as loaded.
    m_guard->remember();
    m_loaded = true;
}

void MoneyRowsPage::setUpColumns()
{
    applyColumnSpecs(m_grid, m_owner == MoneyOwner::Task ? kTaskColumns : kAccountColumns);
    // Gives the party column its "Person" or "Company" header, over whatever header the specs gave
    // it.
    m_grid->ColName(m_columns.partyName,
                    m_party == MoneyParty::Person ? QStringLiteral("Person") : QStringLiteral("Company"));
}

void MoneyRowsPage::ensureEntryRow()
{
    // The last row counts as blank only with no key and empty party, account and task names.
    tess::ensureEntryRow(m_grid, m_columns.key, {m_columns.partyName, m_columns.accountName, m_columns.taskName});
}

qint64 MoneyRowsPage::keyAt(int row, int col) const
{
    return gridKey(m_grid, row, col);
}

QStringList MoneyRowsPage::rowCells(int row) const
{
    return gridRowCells(m_grid, row);
}

void MoneyRowsPage::setRowCells(int row, const QStringList &cells)
{
    setGridRowCells(m_grid, row, cells);
}

double MoneyRowsPage::latestRate() const
{
    return latestGridRate(m_grid->dataRows(), m_columns);
}

void MoneyRowsPage::onAdd(int col, int row)
{
    // Checks run in order: read-only, the header row, a missing gateway, then the guard, which
    // shows its message for a document row. Clicks on other columns do nothing.
    if (m_readOnly || row < 1 || !m_gateway || m_guard->refuse(row))
        return;
    if (col == m_columns.accountName)
        pickAccount(row);
    else if (col == m_columns.partyName)
        pickParty(row);
    else if (col == m_columns.taskName)
        pickTask(row);
}

void MoneyRowsPage::onDelete(int, int row)
{
    // Unlike onAdd, deleting needs no gateway.
    if (m_readOnly || row < 1 || m_guard->refuse(row))
        return;
    // The row stays as a blank row; its stored movement is deleted on OK.
    setRowCells(row, QStringList());
    markEdited();
}

void MoneyRowsPage::pickAccount(int row)
{
    // The row's current account key is passed as the picker's starting choice. A key of 0 or less
    // leaves the row unchanged.
    const qint64 key =
        pickRecord(RecordKind::Account, keyAt(row, m_columns.accountKey), m_grid, QStringLiteral("CompanyListM"));
    if (key <= 0)
        return;
    QString currency;
    const QString name = RecordNames::account(*m_gateway, key, &currency);
    if (name.trimmed().isEmpty())
        return;
    QStringList cells = rowCells(row);
    // Choosing an account restarts the row: dated today, both amounts 0, and both rates set to the
    // account's latest currency rate.
    cells[m_columns.date] = todayText();
    cells[m_columns.accountName] = name;
    cells[m_columns.currency] = currency;
    cells[m_columns.accountKey] = QString::number(key);
    cells[m_columns.estimate] = QStringLiteral("0");
    cells[m_columns.actual] = QStringLiteral("0");
    const QString rate = rateText(latestCurrencyRate(*m_gateway, int(key)));
    cells[m_columns.estimateRate] = rate;
    cells[m_columns.actualRate] = rate;
    setRowCells(row, cells);
    ensureEntryRow();
    markEdited();
}

void MoneyRowsPage::pickParty(int row)
{
    const bool person = m_party == MoneyParty::Person;
    const qint64 key = pickRecord(person ? RecordKind::Person : RecordKind::Company,
                                  keyAt(row, m_columns.partyKey), m_grid, QStringLiteral("CompanyListM"));
    if (key <= 0)
        return;
    const QString name = person ? RecordNames::person(*m_gateway, key, false) : RecordNames::company(*m_gateway, key);
    if (name.trimmed().isEmpty())
        return;
    QStringList cells = rowCells(row);
    cells[m_columns.partyName] = name;
    cells[m_columns.partyKey] = QString::number(key);
    // In a task's grid a valid date is kept. fillZeroRates uses the rate for the row's account
    // key, which is 0 when no account is chosen.
    if (m_owner == MoneyOwner::Task) {
        if (!cellDate(cells.at(m_columns.date).trimmed()).isValid())
            cells[m_columns.date] = todayText();
        fillZeroRates(cells, m_columns, latestCurrencyRate(*m_gateway, int(keyAt(row, m_columns.accountKey))));
        setRowCells(row, cells);
    } else {
        // A new movement with this party: dated today, amounts to enter, at
        // the rate of the account's latest movement in this grid.
        cells[m_columns.date] = todayText();
        cells[m_columns.estimate] = QStringLiteral("0");
        cells[m_columns.actual] = QStringLiteral("0");
        setRowCells(row, cells);
        // The rates are written after the row's new cells, so latestRate reads the grid including
        // this row.
        const QString rate = rateText(latestRate());
        m_grid->setTextMatrix(row, m_columns.estimateRate, rate);
        m_grid->setTextMatrix(row, m_columns.actualRate, rate);
    }
    ensureEntryRow();
    markEdited();
}

void MoneyRowsPage::pickTask(int row)
{
    const qint64 key =
        pickRecord(RecordKind::Task, keyAt(row, m_columns.taskKey), m_grid, QStringLiteral("CompanyListM"));
    if (key <= 0)
        return;
    const QString name = RecordNames::task(*m_gateway, key);
    if (name.trimmed().isEmpty())
        return;
    QStringList cells = rowCells(row);
    // A valid date is kept, and a missing or bad one becomes today.
    if (!cellDate(cells.at(m_columns.date).trimmed()).isValid())
        cells[m_columns.date] = todayText();
    cells[m_columns.taskName] = name;
    cells[m_columns.taskKey] = QString::number(key);
    // Fills the zero rates with the latest rate already in the grid.
    fillZeroRates(cells, m_columns, latestRate());
    setRowCells(row, cells);
    ensureEntryRow();
    markEdited();
}

void MoneyRowsPage::markEdited()
{
    if (!m_loaded)
        return;
    m_edited = true;
    emit edited();
}

DataStatus MoneyRowsPage::validate() const
{
    // A page never loaded has nothing to check.
    if (!m_loaded)
        return DataStatus::success();
    m_grid->DataGridStaff_LeaveCell();
    // headers() passes the grid's current titles, including the party header set in setUpColumns.
    return checkMoneyRows(m_grid->dataRows(), m_columns, m_owner, m_party, headers());
}

DataStatus MoneyRowsPage::store(DataGateway &gateway, qint64 ownerKey, int userKey)
{
    // Skips pages never loaded or not edited. Otherwise it validates again, so rows that fail the
    // check are never written.
    if (!m_loaded || !m_edited)
        return DataStatus::success();
    const DataStatus st = validate();
    if (!st)
        return st;
    return storeMoneyRows(gateway, m_grid->dataRows(), m_columns, m_owner, m_party, ownerKey, userKey);
}

void MoneyRowsPage::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    // Locks the cells of an already loaded grid at once, while load applies the same flag to a
    // later load.
    m_grid->setCellLocked(readOnly);
}

} // namespace tess
