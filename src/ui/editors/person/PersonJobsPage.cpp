/*
 * Runs the "Job in projects" grid of the person editor, with one row per task and columns for
 * estimate and actual hours and rates. Column 0 holds the task key and kPersonColumn holds the
 * person key. load has to run first, because it sets the gateway, the pending rows and the person
 * key that the handlers test. Picking a task, entering hours in the detail dialog and clearing a
 * line all change the grid. Where a person key is known, they also change the shared
 * PendingWorkRows that the editor saves with the person.
 */
#include "PersonJobsPage.h"

#include "core/editors/money/PageQuery.h"
#include "core/editors/person/PersonPageStores.h"

#include "ui/editors/EditorPicker.h"

#include "ui/editors/EditorSupport.h"
#include "core/app/Prompter.h"
#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/editors/work/PendingWorkRows.h"
#include "core/reports/CellNumber.h"
#include "ui/widgets/CellEditor.h"
#include "ui/widgets/EditGrid.h"

namespace tess {

namespace {

constexpr int kBlue = 0xFF0000; // Windows colour value
constexpr int kTaskColumn = 1;
constexpr int kEstimateColumn = 2;
constexpr int kActualColumn = 3;
constexpr int kEstimateRateColumn = 4;
constexpr int kActualRateColumn = 5;
constexpr int kPersonColumn = 6;

const QVector<GridColumn> &jobColumns()
{
    // The entries' positions match the column constants above, and the two estimate columns carry
    // kBlue.
    static const QVector<GridColumn> columns = {{QString(), 0, 0, 0},
                                                {QStringLiteral("Project:Task"), 5000, 1, 0},
                                                {QStringLiteral("Estimate,hours"), 1200, 4, kBlue},
                                                {QStringLiteral("Actual,hours"), 1200, 4, 0},
                                                {QStringLiteral("Est.Rate,$/h"), 1200, 0, kBlue},
                                                {QStringLiteral("Act.Rate,$/h"), 1200, 0, 0},
                                                {QString(), 0, 0, 0}};
    return columns;
}

} // namespace

PersonJobsPage::OpenDetail &PersonJobsPage::openDetail()
{
    // A single function-local static shared by every page. It calls WorkDetailDialog::open, and
    // because it is returned by reference, a caller can assign another callable in its place.
    static OpenDetail open = [](PendingWorkRows &pending, DataGateway &gateway, const WorkDetailDialog::Request &request,
                                QWidget *parent, QPoint at) {
        return WorkDetailDialog::open(pending, gateway, request, parent, at);
    };
    return open;
}

PersonJobsPage::PersonJobsPage(QWidget *parent)
    : GridPage(QStringLiteral("EditGrid1"), QStringLiteral("Job in projects"), parent)
{
    EditGrid *g = grid();
    // Only the task column reacts to the add button.
    connect(g, &EditGrid::AddClick, this, [this](int col, int row, int, int) {
        if (col == kTaskColumn)
            pickTask(row);
    });
    connect(g, &EditGrid::ActionClick, this, &PersonJobsPage::openHours);
    connect(g, &EditGrid::DeleteClick, this, [this](int, int row, int, int) { removeLine(row); });
}

bool PersonJobsPage::load(DataGateway &gateway, PendingWorkRows &pending, int personKey)
{
    m_gateway = &gateway;
    m_pending = &pending;
    m_person = personKey;
    // A person without a positive key queries with -1 instead.
    if (!GridPage::load(gateway, PageQuery(PersonPageStores::jobsQuery(personKey > 0 ? personKey : -1)), jobColumns()))
        return false;
    EditGrid *g = grid();
    g->setEstNumber(kEstimateColumn);
    g->setActNumber(kActualColumn);
    g->setEstRateNumber(kEstimateRateColumn);
    g->setActRateNumber(kActualRateColumn);
    g->setTotalVisible(true);
    g->widenToCaptions();
    // Totals are placed under the estimate and actual hours columns with the given caption.
    g->placeTotalsUnder(kEstimateColumn, kActualColumn, QStringLiteral("Total cost of work"));
    formatRates();
    g->CalcJob();
    return true;
}

void PersonJobsPage::formatRates()
{
    EditGrid *g = grid();
    // Rows whose column 0 is blank, meaning no task, are skipped. Both rate cells are rewritten
    // through formatTotal, and an unreadable cell becomes a formatted 0.
    for (int r = 1; r < g->Rows(); ++r) {
        if (g->TextMatrix(r, 0).trimmed().isEmpty())
            continue;
        for (int c : {kEstimateRateColumn, kActualRateColumn})
            g->setTextMatrix(r, c, formatTotal(cellNumberOrZero(g->TextMatrix(r, c))));
    }
}

void PersonJobsPage::pickTask(int row)
{
    if (!m_gateway)
        return;
    EditGrid *g = grid();
    const qint64 current = wholeOrZero(g->TextMatrix(row, 0));
    const qint64 chosen = EditorPicker::pick(RecordKind::Task, current, g, QStringLiteral("ProjectListMG"));
    if (chosen <= 0 || chosen == current)
        return; // nothing chosen (the picker hands the row's task back when cancelled)
    // A task already on another row is not added again: that row's task cell is selected and the
    // user is told.
    for (int r = 1; r < g->Rows(); ++r) {
        if (wholeOrZero(g->TextMatrix(r, 0)) == chosen) {
            g->setRow(r);
            g->setCol(kTaskColumn);
            g->DataGridStaff_LeaveCell();
            Prompter::instance().message(QStringLiteral("This task is present already"), QString(),
                                         Prompter::Buttons::Ok, Prompter::Icon::None);
            return;
        }
    }
    const PickedRow rs = PickedRecords::taskInProject(*m_gateway, chosen);
    if (!EditorSupport::found(rs))
        return; // unreadable, or gone meanwhile: what is shown stays
    if (current > 0 && m_pending && m_person > 0)
        m_pending->clearPair(false, current, m_person); // the old task loses this person's rows
    // The task cell joins the two looked-up values with ':' to match the "Project:Task" caption,
    // and hours and rates restart at "0".
    g->setTextMatrix(row, kTaskColumn,
                     nullToEmpty(rs.at(0)) + QLatin1Char(':')
                         + nullToEmpty(rs.at(1)));
    g->setTextMatrix(row, 0, QString::number(chosen));
    for (int c = kEstimateColumn; c <= kActualRateColumn; ++c)
        g->setTextMatrix(row, c, QStringLiteral("0"));
    // The person column stays empty while the person has no positive key.
    g->setTextMatrix(row, kPersonColumn, m_person > 0 ? QString::number(m_person) : QString());
    g->CalcJob();
    addEntryRowIfUsed();
    markChanged();
}

void PersonJobsPage::openHours(int col, int row, int x, int y)
{
    EditGrid *g = grid();
    const qint64 task = wholeOrZero(g->TextMatrix(row, 0));
    // The dialog opens only from the estimate or actual hours column, on a row with a task, for a
    // person with a positive key.
    if (!m_gateway || !m_pending || m_person <= 0 || task <= 0 || (col != kEstimateColumn && col != kActualColumn))
        return;
    const bool estimate = col == kEstimateColumn;
    WorkDetailDialog::Request request;
    request.kind = WorkRowKinds::of(false, estimate);
    request.caption = (estimate ? QStringLiteral("Estimate job for ") : QStringLiteral("Actual job for "))
        + g->TextMatrix(row, kTaskColumn);
    request.task = task;
    request.other = m_person;
    // Both dates start as today and are replaced by the task's own dates when they are found, each
    // through dateOrToday.
    request.start = request.end = today();
    if (const PickedRow dates = PickedRecords::taskDates(*m_gateway, task); dates.found) {
        request.start = dateOrToday(dates.at(0));
        request.end = dateOrToday(dates.at(1));
    }
    const int rateColumn = estimate ? kEstimateRateColumn : kActualRateColumn;
    // The dialog gets the row's current rate of the chosen kind as previousCost.
    request.previousCost = cellNumberOrZero(g->TextMatrix(row, rateColumn));
    const WorkDetailDialog::Result r = openDetail()(*m_pending, *m_gateway, request, this, g->mapToGlobal(QPoint(x, y)));
    // On OK, the hours cell gets the dialog's quantity and the matching rate cell gets its cost,
    // formatted.
    if (r.ok) {
        g->setTextMatrix(row, col, nullToEmpty(r.quantity));
        g->setTextMatrix(row, rateColumn, formatTotal(r.cost));
        g->CalcJob();
        addEntryRowIfUsed();
    }
    markChanged();
}

void PersonJobsPage::removeLine(int row)
{
    EditGrid *g = grid();
    const qint64 task = wholeOrZero(g->TextMatrix(row, 0));
    // The task's pending rows for this person are cleared first; the grid row itself is then
    // blanked, not removed, and CalcJob recomputes the totals.
    if (task > 0 && m_pending && m_person > 0)
        m_pending->clearPair(false, task, m_person);
    for (int c = 0; c < g->Cols(); ++c)
        g->setTextMatrix(row, c, QString());
    g->CalcJob();
    markChanged();
}

} // namespace tess
