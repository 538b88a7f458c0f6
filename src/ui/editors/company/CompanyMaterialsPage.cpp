/*
 * Shows a company's material operations in an editable grid. load fills the grid from the
 * materials query and names the estimate and actual quantity and price columns used for the
 * totals. A row guard blocks edits, deletes and picks on rows that carry a document. Picking in
 * the material name column fills the row from the chosen material. Changes mark the page changed,
 * and using a row adds a fresh entry row.
 */
#include "CompanyMaterialsPage.h"

#include "ui/editors/money/DocumentRowGuard.h"
#include "ui/editors/EditorPicker.h"

#include "ui/editors/EditorSupport.h"
#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/editors/money/PageQuery.h"
#include "core/editors/company/CompanyPageStores.h"
#include "core/reports/CellDate.h"
#include "ui/widgets/CellEditor.h"
#include "ui/widgets/EditGrid.h"

namespace tess {

namespace {

constexpr int kBlue = 0xFF0000; // Windows colour value

const QVector<GridColumn> &materialColumns()
{
    // Column 0 and the last column have no caption or width. Columns 4 to 7 are the quantity and
    // price columns that load names for the totals, with the estimates drawn in kBlue.
    static const QVector<GridColumn> columns = {{},
                                                {QStringLiteral("Date"), 1000, 3},
                                                {QStringLiteral("Material Name"), 2300, 1},
                                                {QStringLiteral("Unit"), 1000},
                                                {QStringLiteral("Estimate"), 1200, 2, kBlue},
                                                {QStringLiteral("Actual"), 1200, 2},
                                                {QStringLiteral("Est.Price"), 1100, 2, kBlue},
                                                {QStringLiteral("Act.Price"), 1100, 2},
                                                {QStringLiteral("Document"), 2000},
                                                {}};
    return columns;
}

} // namespace

CompanyMaterialsPage::CompanyMaterialsPage(QWidget *parent)
    : GridPage(QStringLiteral("EditGrid5"), QStringLiteral("Material operations"), parent)
{
    EditGrid *g = grid();
    // First, so that an edit of a document's row is undone before it counts.
    m_guard = new DocumentRowGuard(g, [this](int row) { return belongsToDocument(row); });
    // Only the material name column opens the picker, and never on a document's row.
    connect(g, &EditGrid::AddClick, this, [this](int col, int row, int, int) {
        if (col == 2 && !m_guard->refuse(row))
            pickMaterial(row);
    });
    connect(g, &EditGrid::DeleteClick, this, [this](int, int row, int, int) {
        if (m_guard->refuse(row))
            return;
        // Deleting blanks every cell of the row instead of removing the row.
        for (int c = 0; c < grid()->Cols(); ++c)
            grid()->setTextMatrix(row, c, QString());
        grid()->CalcJob();
        markChanged();
    });
    connect(g, &EditGrid::CellChanged, this, [this] {
        markChanged();
        addEntryRowIfUsed();
    });
}

bool CompanyMaterialsPage::load(DataGateway &gateway, int companyKey)
{
    // Kept for pickMaterial, so the gateway must outlive the page.
    m_gateway = &gateway;
    if (!GridPage::load(gateway, PageQuery(CompanyPageStores::materialsQuery(companyKey)), materialColumns()))
        return false;
    EditGrid *g = grid();
    g->setEstNumber(4);
    g->setActNumber(5);
    g->setEstRateNumber(6);
    g->setActRateNumber(7);
    g->setNegativeColor(255);
    g->setPositiveColor(0);
    g->setTotalVisible(true);
    // Under the quantity columns as they stand (widened to their captions).
    g->placeTotalsUnder(4, 5, QStringLiteral("Total cost "));
    g->CalcJob();
    // The guard remembers the grid only after it is loaded and totalled.
    m_guard->remember();
    return true;
}

// A row belongs to a document when its document column holds any non-blank text.
bool CompanyMaterialsPage::belongsToDocument(int row) const
{
    return !grid()->TextMatrix(row, CompanyPageStores::materialDocumentColumn).trimmed().isEmpty();
}

void CompanyMaterialsPage::pickMaterial(int row)
{
    if (!m_gateway)
        return;
    EditGrid *g = grid();
    const qint64 current = wholeOrZero(g->TextMatrix(row, CompanyPageStores::materialKeyColumn));
    const qint64 chosen = EditorPicker::pick(RecordKind::Material, current, g, QStringLiteral("CompanyListM"));
    // A cancelled pick (0 or less) or the same material leaves the row as it is.
    if (chosen <= 0 || chosen == current)
        return;
    const PickedRow rs = PickedRecords::material(*m_gateway, chosen);
    if (!EditorSupport::found(rs))
        return; // unreadable, or gone meanwhile: what is shown stays
    g->setTextMatrix(row, 1, cellDateText(QDate::currentDate()));
    g->setTextMatrix(row, 2, nullToEmpty(rs.at(0)));
    g->setTextMatrix(row, 3, nullToEmpty(rs.at(1)));
    g->setTextMatrix(row, CompanyPageStores::materialKeyColumn, QString::number(chosen));
    g->setTextMatrix(row, 4, QStringLiteral("0"));
    g->setTextMatrix(row, 5, QStringLiteral("0"));
    // A null cost gives 0 in both price columns.
    const QString cost = nullToEmpty(nullToZero(rs.at(2)));
    g->setTextMatrix(row, 6, cost);
    g->setTextMatrix(row, 7, cost);
    g->CalcJob();
    markChanged();
    addEntryRowIfUsed();
}

} // namespace tess
