/*
 * Describes each project summary tab: its grid columns (caption, design width and flags), the
 * editor a row opens, the print title and the columns that get totals. of() builds the
 * description. fittedWidths widens visible columns to their content, and totalsPlacement uses
 * those widths to find where the estimate and actual totals go. Column positions must match the
 * column order that ProjectSummaries::load gives for the same tab.
 */
#include "ProjectSummaryLayout.h"

#include "core/reports/GridColumns.h"

#include <algorithm>

namespace tess {

namespace {

using Column = ProjectSummaryLayout::Column;

// Key, name, status, dates, the six costs, then `hidden` hidden columns.
QVector<Column> costColumns(const QString &nameCaption, int hidden)
{
    // Eleven columns, then the hidden ones: Subprojects adds 2 and Tasks 3. That makes 13 and 14,
    // the field counts of their queries.
    QVector<Column> c{{QString(), 0},
                      {nameCaption, 1800},
                      {QStringLiteral("Status"), 900},
                      {QStringLiteral("Start Date"), 1000},
                      {QStringLiteral("End Date"), 1000},
                      {QStringLiteral("Est.Job,$"), 1000, true},
                      {QStringLiteral("Act.Job,$"), 1000},
                      {QStringLiteral("Est.Material,$"), 1100, true},
                      {QStringLiteral("Act.Material,$"), 1100},
                      {QStringLiteral("Est.Total,$"), 1100, true},
                      {QStringLiteral("Act.Total,$"), 1100}};
    for (int i = 0; i < hidden; ++i)
        c.push_back({QString(), 0});
    return c;
}

// Name (and currency), then estimate, actual and their weighted averages.
QVector<Column> groupedColumns(const QVector<Column> &names, const QString &estimate, const QString &actual,
                               const QString &estimateAverage, const QString &actualAverage)
{
    // Key, name columns, estimate, actual, then the two averages: the same order in which
    // grouped() in ProjectSummaries selects them.
    QVector<Column> c{{QString(), 0}};
    c += names;
    c.push_back({estimate, 1200, true});
    c.push_back({actual, 1200});
    c.push_back({estimateAverage, 1200, true, true});
    c.push_back({actualAverage, 1200, false, true});
    return c;
}

// Totals sit on four consecutive columns from firstNumber: Staff and Material at 2..5, after key
// and name; payments at 3..6, after the currency.
void setTotals(ProjectSummaryLayout &l, int firstNumber, const QString &caption)
{
    l.estNumber = firstNumber;
    l.actNumber = firstNumber + 1;
    l.estRateNumber = firstNumber + 2;
    l.actRateNumber = firstNumber + 3;
    l.totalCaption = caption;
}

} // namespace

QVector<int> ProjectSummaryLayout::fittedWidths(const std::function<int(int column)> &needed) const
{
    QVector<int> widths;
    widths.reserve(columns.size());
    for (int c = 0; c < columns.size(); ++c) {
        const int design = columns.at(c).width;
        // Widths marked hidden stay as designed; the others take the larger of design and
        // needed(c). Design 1200 gives 1500 when the content needs 1500, and stays 1200 when it
        // needs 900.
        widths.push_back(isHiddenColumnWidth(design) ? design : std::max(design, needed(c)));
    }
    return widths;
}

ProjectSummaryLayout::TotalsPlacement ProjectSummaryLayout::totalsPlacement(const QVector<int> &widths) const
{
    if (!hasTotals())
        return {};
    TotalsPlacement t;
    // x adds the visible widths before the estimate column, giving the left edge of the estimate
    // total. Payment widths 0, 3500 and 1000 give 4500.
    for (int c = 0; c < std::min(estNumber, int(widths.size())); ++c) {
        if (!isHiddenColumnWidth(widths.at(c)))
            t.x += widths.at(c);
    }
    // QVector::value gives 0 for an index outside widths.
    t.estimateWidth = widths.value(estNumber);
    t.actualWidth = widths.value(actNumber);
    return t;
}

ProjectSummaryLayout ProjectSummaryLayout::of(ProjectTab tab)
{
    ProjectSummaryLayout l;
    l.tab = tab;
    switch (tab) {
    case ProjectTab::General:
        break;
    case ProjectTab::Subprojects:
    case ProjectTab::Tasks: {
        const bool subprojects = tab == ProjectTab::Subprojects;
        l.columns = costColumns(ProjectTabs::caption(tab), subprojects ? 2 : 3);
        l.opensEditor = subprojects ? RecordKind::Project : RecordKind::Task;
        // The six cost columns, 5 to 10, are totalled in print.
        l.printTotal = QStringLiteral("5,6,7,8,9,10");
        l.titlePrefix = subprojects ? QStringLiteral("Subprojects of the ") : QStringLiteral("Tasks for project ");
        break;
    }
    case ProjectTab::Documents:
        l.columns = {{QString(), 0},
                     {QStringLiteral("Document"), 2500},
                     {QStringLiteral("Date create"), 1000},
                     {QStringLiteral("Date reply"), 1000},
                     {QStringLiteral("From"), 2000},
                     {QStringLiteral("To"), 2000},
                     {QStringLiteral("Status"), 1000}};
        l.reloadEachTime = true;
        l.opensEditor = RecordKind::Document;
        l.titlePrefix = QStringLiteral("Documents for project ");
        break;
    case ProjectTab::Staff:
        l.columns = groupedColumns({{QStringLiteral("Person Name"), 4000}}, QStringLiteral("Estimate,hours"),
                                   QStringLiteral("Actual,hours"), QStringLiteral("Est.Rate,$/h"),
                                   QStringLiteral("Act.Rate,$/h"));
        setTotals(l, 2, QStringLiteral("Total cost of work"));
        // Staff prints totals for its estimate and actual columns, 2 and 3.
        l.printTotal = QStringLiteral("2,3");
        l.titlePrefix = QStringLiteral("Job for project ");
        break;
    case ProjectTab::Material:
        l.columns = groupedColumns({{QStringLiteral("Material Name"), 4000}}, QStringLiteral("Estimate"),
                                   QStringLiteral("Actual"), QStringLiteral("Est.Price"), QStringLiteral("Act.Price"));
        setTotals(l, 2, QStringLiteral("Total cost "));
        l.redNegatives = true;
        l.titlePrefix = QStringLiteral("Materials for project ");
        break;
    case ProjectTab::CompanyPayments:
    case ProjectTab::PersonPayments: {
        const bool company = tab == ProjectTab::CompanyPayments;
        l.columns = groupedColumns({{company ? QStringLiteral("Company") : QStringLiteral("Person name"), company ? 3500 : 3000},
                                    {QStringLiteral("currency"), 1000}},
                                   QStringLiteral("Estimate"), QStringLiteral("Actual"), QStringLiteral("Est.Rate"),
                                   QStringLiteral("Act.Rate"));
        setTotals(l, 3, QStringLiteral("Total: "));
        l.redNegatives = true;
        l.titlePrefix = company ? QStringLiteral("Company money for project ") : QStringLiteral("Person money for project ");
        break;
    }
    }
    return l;
}

} // namespace tess
