/*
 * Runs a money grid page whose rows hold an account's planned and actual amounts and rates, with
 * an optional task and a document link. layout() builds the column set. The constructor installs a
 * DocumentRowGuard before the other handlers so that rows tied to a document are protected. load()
 * sets up the grid's amount columns and totals and then calls remember on the guard. Picking an
 * account or a task fills the row from PickedRecords and recomputes with CalcJob.
 */
#include "PartyMoneyPage.h"

#include "ui/editors/EditorPicker.h"

#include "ui/editors/money/DocumentRowGuard.h"

#include "ui/editors/EditorSupport.h"
#include "core/app/Prompter.h"
#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/editors/money/PageQuery.h"
#include "core/editors/LatestCurrencyRate.h"
#include "core/reports/CellDate.h"
#include "core/reports/CellNumber.h"
#include "ui/widgets/CellEditor.h"
#include "ui/widgets/EditGrid.h"

namespace tess {

PartyMoneyPage::Layout PartyMoneyPage::layout(const MoneyColumns &columns, const Widths &w, const QString &caption)
{
    constexpr int blue = 0xFF0000; // Windows colour value: the planned columns
    Layout l;
    l.columns = columns;
    // The leading empty entry is column 0; each entry gives a caption and a width in twips, and
    // the two estimated columns add the planned colour as a fourth value.
    l.grid = {{},
              {QStringLiteral("Date"), 1000, 3},
              {QStringLiteral("Account"), w.account, 1},
              {QStringLiteral("curr"), 500},
              {QStringLiteral("Est.Amount"), w.amount, 2, blue},
              {QStringLiteral("Act.Amount"), w.amount, 2},
              {QStringLiteral("Est.Rate"), w.rate, 2, blue},
              {QStringLiteral("Act.Rate"), w.rate, 2},
              {QStringLiteral("Project:Task"), w.task, 1},
              {QStringLiteral("Document"), 1600}};
    l.totalCaption = caption;
    return l;
}

PartyMoneyPage::PartyMoneyPage(const Layout &layout, const QString &gridName, const QString &caption, QWidget *parent)
    : GridPage(gridName, caption, parent), m_layout(layout)
{
    EditGrid *g = grid();
    // First, so that an edit of a document's row is undone before it counts.
    m_guard = new DocumentRowGuard(g, [this](int row) { return belongsToDocument(row); });
    connect(g, &EditGrid::AddClick, this, [this](int col, int row, int, int) { onAdd(col, row); });
    connect(g, &EditGrid::DeleteClick, this, [this](int col, int row, int, int) { onDelete(col, row); });
    connect(g, &EditGrid::CellChanged, this, [this] {
        markChanged();
        addEntryRowIfUsed();
    });
}

bool PartyMoneyPage::load(DataGateway &gateway, const PageQuery &query)
{
    m_gateway = &gateway;
    if (!GridPage::load(gateway, query, m_layout.grid))
        return false;
    EditGrid *g = grid();
    // Names the amount and rate columns for the grid before CalcJob computes over them.
    g->setEstNumber(MoneyColumns::estAmount);
    g->setActNumber(MoneyColumns::amount);
    g->setEstRateNumber(MoneyColumns::estRate);
    g->setActRateNumber(MoneyColumns::rate);
    g->setNegativeColor(255);
    g->setPositiveColor(0);
    g->setTotalVisible(true);
    // Under the amount columns as they stand (widened to their captions).
    g->placeTotalsUnder(MoneyColumns::estAmount, MoneyColumns::amount, m_layout.totalCaption);
    g->CalcJob();
    // Called only after a successful load and CalcJob, so it sees the page as stored.
    m_guard->remember();
    return true;
}

bool PartyMoneyPage::belongsToDocument(int row) const
{
    // A nonzero key in the layout's document-key column marks the row; an empty cell counts as 0.
    return wholeOrZero(grid()->TextMatrix(row, m_layout.columns.documentKey)) != 0;
}

void PartyMoneyPage::onAdd(int col, int row)
{
    // Before load there is no gateway to read the picked record, and rows refused by the guard are
    // left unchanged.
    if (!m_gateway || m_guard->refuse(row))
        return;
    if (col == MoneyColumns::account)
        pickAccount(row);
    else if (col == MoneyColumns::task)
        pickTask(row);
}

void PartyMoneyPage::onDelete(int, int row)
{
    if (m_guard->refuse(row))
        return;
    EditGrid *g = grid();
    for (int c = 0; c < g->Cols(); ++c)
        g->setTextMatrix(row, c, QString());
    // Blanked amounts leave the totals, so they are recomputed before the change is marked.
    g->CalcJob();
    markChanged();
}

double PartyMoneyPage::accountRate(int row) const
{
    const int account = wholeOrZero(grid()->TextMatrix(row, m_layout.columns.accountKey));
    // A row without an account gets rate 1.0.
    return account > 0 ? latestCurrencyRate(*m_gateway, account) : 1.0;
}

void PartyMoneyPage::pickAccount(int row)
{
    EditGrid *g = grid();
    const qint64 current = wholeOrZero(g->TextMatrix(row, m_layout.columns.accountKey));
    const qint64 chosen = EditorPicker::pick(RecordKind::Account, current, g, QStringLiteral("CompanyListM"));
    // Cancel gives 0; picking the same account again leaves the row alone, so its amounts are not
    // reset.
    if (chosen <= 0 || chosen == current)
        return;
    const PickedRow rs = PickedRecords::account(*m_gateway, chosen);
    if (!EditorSupport::found(rs))
        return; // unreadable, or gone meanwhile: what is shown stays
    // A different account resets the date to today and both amounts to "0", overwriting what was
    // typed.
    g->setTextMatrix(row, MoneyColumns::date, cellDateText(QDate::currentDate()));
    g->setTextMatrix(row, MoneyColumns::account, nullToEmpty(rs.at(0)));
    g->setTextMatrix(row, MoneyColumns::currency, nullToEmpty(rs.at(1)));
    g->setTextMatrix(row, m_layout.columns.accountKey, QString::number(chosen));
    g->setTextMatrix(row, MoneyColumns::estAmount, QStringLiteral("0"));
    g->setTextMatrix(row, MoneyColumns::amount, QStringLiteral("0"));
    // accountRate reads the account key written just above, so that write must come first.
    const QString rate = nullToEmpty(accountRate(row));
    g->setTextMatrix(row, MoneyColumns::estRate, rate);
    g->setTextMatrix(row, MoneyColumns::rate, rate);
    g->CalcJob();
    markChanged();
    addEntryRowIfUsed();
}

void PartyMoneyPage::pickTask(int row)
{
    EditGrid *g = grid();
    const qint64 current = wholeOrZero(g->TextMatrix(row, m_layout.columns.taskKey));
    const qint64 chosen = EditorPicker::pick(RecordKind::Task, current, g, QStringLiteral("CompanyListM"));
    if (chosen <= 0 || chosen == current)
        return;
    const PickedRow rs = PickedRecords::taskName(*m_gateway, chosen);
    if (!EditorSupport::found(rs))
        return; // unreadable, or gone meanwhile: what is shown stays
    // The date is filled only when the cell does not hold a valid date.
    if (!cellDate(g->TextMatrix(row, MoneyColumns::date)).isValid())
        g->setTextMatrix(row, MoneyColumns::date, cellDateText(QDate::currentDate()));
    g->setTextMatrix(row, MoneyColumns::task, nullToEmpty(rs.at(0)));
    g->setTextMatrix(row, m_layout.columns.taskKey, QString::number(chosen));
    // Only rate cells that read as 0, including empty ones, take the account's rate: an estimated
    // rate of 1.2 stays, and an empty actual rate becomes the account's rate, or 1.0 when the row
    // has no account.
    for (int c : {MoneyColumns::estRate, MoneyColumns::rate})
        if (cellNumberOrZero(g->TextMatrix(row, c)) == 0.0)
            g->setTextMatrix(row, c, nullToEmpty(accountRate(row)));
    g->CalcJob();
    markChanged();
    addEntryRowIfUsed();
}

} // namespace tess
