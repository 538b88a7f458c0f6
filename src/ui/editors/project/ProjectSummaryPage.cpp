/*
 * Shows one summary tab of the project editor as a locked grid. The constructor styles the grid
 * from the tab's ProjectSummaryLayout and places the totals by the design widths while the grid is
 * still empty. load reads the family's rows through ProjectSummaries, drops the last row, fills
 * the grid, sets captions and fitted widths, recolours the text-averaged columns, moves the totals
 * to match and recalculates them, then restores the scroll position. currentKey and selectKey work
 * on the key held in column 0, and print shows a preview under the layout's title.
 */
#include "ProjectSummaryPage.h"

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/data/Recordset.h"
#include "core/editors/project/ProjectSummaries.h"
#include "core/reports/CellNumber.h"
#include "ui/widgets/CellEditor.h"
#include "ui/widgets/EditGrid.h"
#include "ui/widgets/EditGridModel.h"
#include "ui/widgets/EditGridView.h"
#include "ui/widgets/SaveFailurePrompt.h"


#include <QVBoxLayout>

namespace tess {

ProjectSummaryPage::ProjectSummaryPage(ProjectTab tab, QWidget *parent)
    : QWidget(parent), m_layout(ProjectSummaryLayout::of(tab)), m_grid(new EditGrid(this))
{
    const QString key = ProjectTabs::key(tab);
    setObjectName(key);
    // The tab key's first letter is raised, so a key of "costs" names the grid "DataGridCosts".
    m_grid->setObjectName(QStringLiteral("DataGrid") + key.left(1).toUpper() + key.mid(1));
    m_grid->setAccessibleName(ProjectTabs::caption(tab).trimmed());
    m_grid->setCellLocked(true);
    m_grid->setSelectionMode(1);
    if (m_layout.redNegatives)
        m_grid->setNegativeColor(ProjectSummaryLayout::NegativeColor);
    // Each column the layout marks as an estimate gets the estimate colour for its whole text.
    for (int c = 0; c < m_layout.columns.size(); ++c) {
        if (m_layout.columns.at(c).estimate)
            m_grid->setColForeColor(c, ProjectSummaryLayout::EstimateColor);
    }
    if (m_layout.hasTotals()) {
        m_grid->setEstNumber(m_layout.estNumber);
        m_grid->setActNumber(m_layout.actNumber);
        m_grid->setEstRateNumber(m_layout.estRateNumber);
        m_grid->setActRateNumber(m_layout.actRateNumber);
        // The grid has no rows yet, so the layout's design widths decide where the totals sit
        // until load has fitted widths.
        placeTotals(designWidths(m_layout));
        m_grid->setTotalVisible(true);
    }
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->addWidget(m_grid);
}

bool ProjectSummaryPage::load(DataGateway &gateway, const ProjectFamily &family)
{
    Recordset rows;
    const DataStatus st = ProjectSummaries::load(gateway, m_layout.tab, family, &rows);
    if (!succeeded(st))
        return false;
    // The grid adds its own empty entry row, which the printed report then
    // leaves out; an empty result shows one by itself.
    if (rows.recordCount() > 0) {
        rows.moveLast();
        rows.deleteCurrent();
        rows.acceptChanges();
    }
    // The top row is read before the grid is refilled so the view scrolls back to where it was.
    const int top = m_grid->TopRow();
    m_grid->setRedraw(false);
    m_grid->loadRecordset(rows);
    // Only when rows remain after the drop is one more row added: 3 rows read become 2 loaded plus
    // 1 blank row, while 1 row read leaves none loaded and none added.
    if (rows.recordCount() > 0)
        m_grid->setRows(m_grid->Rows() + 1);
    for (int c = 0; c < m_grid->Cols(); ++c)
        m_grid->ColName(c, m_layout.columns.value(c).caption);
    // Widths come from the layout's fitting, which asks the grid how wide each column's content
    // needs to be.
    const QVector<int> widths = fittedWidths();
    for (int c = 0; c < m_grid->Cols(); ++c)
        m_grid->setColWidth(c, widths.value(c));
    colourTextColumns();
    if (m_layout.hasTotals()) {
        placeTotals(widths); // loading put them back to their defaults
        m_grid->CalcJob();
    }
    // The old top row is restored only if it still lies inside the new row count; otherwise the
    // grid keeps the top it got on loading.
    if (top > 0 && top < m_grid->Rows())
        m_grid->setTopRow(top);
    m_grid->setRedraw(true);
    m_loaded = true;
    return true;
}

QVector<int> ProjectSummaryPage::designWidths(const ProjectSummaryLayout &layout)
{
    QVector<int> widths;
    for (const ProjectSummaryLayout::Column &c : layout.columns)
        widths.push_back(c.width);
    return widths;
}

QVector<int> ProjectSummaryPage::fittedWidths() const
{
    return m_layout.fittedWidths([this](int column) { return m_grid->neededWidth(column); });
}

void ProjectSummaryPage::placeTotals(const QVector<int> &widths)
{
    const ProjectSummaryLayout::TotalsPlacement t = m_layout.totalsPlacement(widths);
    m_grid->TotalPos(t.x, t.estimateWidth, t.actualWidth, m_layout.totalCaption);
}

// The grid colours number fields itself; the averages come as "0.00" text.
void ProjectSummaryPage::colourTextColumns()
{
    auto *model = qobject_cast<EditGridModel *>(m_grid->grid()->model());
    if (!model)
        return;
    for (int c = 0; c < m_layout.columns.size(); ++c) {
        const ProjectSummaryLayout::Column &col = m_layout.columns.at(c);
        if (!col.average)
            continue;
        for (int r = 1; r < m_grid->Rows(); ++r) {
            // Text that does not parse counts as zero, so it is never painted red. Rows start at
            // 1, so row 0 is not recoloured.
            const bool negative = m_layout.redNegatives && cellNumberOrZero(model->text(r, c)) < 0;
            if (negative)
                model->setForeColor(r, c, ProjectSummaryLayout::NegativeColor);
            else if (col.estimate)
                model->setForeColor(r, c, ProjectSummaryLayout::EstimateColor);
        }
    }
}

qint64 ProjectSummaryPage::currentKey() const
{
    const int row = m_grid->Row();
    // Row 0, or key text that is not a whole number, gives 0.
    return row > 0 ? wholeOrZero(m_grid->TextMatrix(row, 0)) : 0;
}

void ProjectSummaryPage::selectKey(qint64 key)
{
    if (key <= 0)
        return;
    const QString text = QString::number(key);
    // The match is on the exact text of column 0, so key 42 finds "42" but not "042".
    for (int r = 1; r < m_grid->Rows(); ++r) {
        if (m_grid->TextMatrix(r, 0) == text) {
            m_grid->setRow(r);
            return;
        }
    }
}

void ProjectSummaryPage::print(const QString &projectName)
{
    // The layout's print total is set on the grid before the preview is built.
    m_grid->setTotal(m_layout.printTotal);
    m_grid->PreviewGrid(m_layout.printTitle(projectName));
}

} // namespace tess
