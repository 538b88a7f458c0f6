/*
 * Builds the rows of each project summary tab as an in-memory Recordset. query picks the SQL for
 * each tab. Sub-projects, tasks and documents are the root's direct rows; staff, material and
 * payments are grouped sums over the whole family. load runs the query, converts each cell through
 * cell() by columnTypes, and replaces the sub-project cost columns with family sums from
 * ProjectCosts. It then appends one blank row. columnTypes, the query's select list and
 * ProjectSummaryLayout::of must agree column by column, since load pairs type c with layout column
 * c.
 */
#include "ProjectSummaries.h"

#include "ProjectCosts.h"
#include "ProjectFamily.h"
#include "ProjectSummaryLayout.h"

#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/data/Recordset.h"
#include "core/reports/CellNumber.h"

namespace tess::ProjectSummaries {

namespace {

constexpr int I = FieldType::Integer;
constexpr int D = FieldType::Double;
constexpr int T = FieldType::Text;
constexpr int DT = FieldType::Date;

// The columns 5 to 10 of the cost tabs.
constexpr int FirstCost = 5;

// One type per selected column of query(), in the same order. The empty list for General makes
// load open nothing and add no blank row.
QVector<int> columnTypes(ProjectTab tab)
{
    switch (tab) {
    case ProjectTab::General:
        return {};
    case ProjectTab::Subprojects:
        return {I, T, T, DT, DT, D, D, D, D, D, D, I, I};
    case ProjectTab::Tasks:
        return {I, T, T, DT, DT, D, D, D, D, D, D, I, I, I};
    case ProjectTab::Documents:
        return {I, T, DT, DT, T, T, T};
    case ProjectTab::Staff:
    case ProjectTab::Material:
        return {I, T, D, D, T, T};
    case ProjectTab::CompanyPayments:
    case ProjectTab::PersonPayments:
        return {I, T, T, D, D, T, T};
    }
    return {};
}

// Sums of one grouped view over the family; the averages weighted by the
// quantity, 0 when it sums to 0.
QString grouped(const QString &names, const QString &estimateAverage, const QString &actualAverage,
                const QString &averageNames, const QString &view, const ProjectFamily &family)
{
    const QStringList avg = averageNames.split(QLatin1Char(','));
    // Weighted average example: estimates 2 and 6 at rates 10 and 20 give (20 + 120) / 8 = 17.5.
    // ORDER BY 2, 1 sorts by the first name column, then by key.
    return QStringLiteral("SELECT %1, Sum(Estimate) AS SumEstimate, Sum(Actual) AS SumActual, "
                          "CASE WHEN Sum(Estimate)=0 THEN 0 ELSE Sum(Estimate*%2)/Sum(Estimate) END AS %4, "
                          "CASE WHEN Sum(Actual)=0 THEN 0 ELSE Sum(Actual*%3)/Sum(Actual) END AS %5 From %6")
               .arg(names, estimateAverage, actualAverage, avg.value(0), avg.value(1), view)
        + family.condition(QStringLiteral("Project")) + QStringLiteral(" GROUP BY ") + names
        + QStringLiteral(" ORDER BY 2, 1");
}

// Average cells become text from formatTotal, and a null becomes an empty string. Other nulls, and
// invalid dates, stay null.
QVariant cell(const QVariant &v, int type, bool average)
{
    if (average)
        return v.isNull() ? QVariant(QString()) : QVariant(formatTotal(numberOrZero(v)));
    if (v.isNull())
        return {};
    switch (type) {
    case I: return QVariant(qint64(wholeOrZero(v)));
    case D: return QVariant(numberOrZero(v));
    case DT: {
        const QDateTime d = v.toDateTime();
        return d.isValid() ? QVariant(d) : QVariant();
    }
    default: return QVariant(nullToEmpty(v));
    }
}

} // namespace

QString query(ProjectTab tab, const ProjectFamily &family)
{
    // The first three tabs use only the root key, listing its direct rows. The grouped tabs filter
    // by the whole family through family.condition.
    const QString root = QString::number(family.root());
    switch (tab) {
    case ProjectTab::General:
        return {};
    case ProjectTab::Subprojects:
        return QStringLiteral("select PKey,ProjectName,StatusDesc,StartDate,DeliveryDate,EstimateJob,ActualJob,"
                              "EstimateMat,ActualMat,EstimateExpenses,ActualExpenses,Parent,Status from ProjectInfo "
                              "where Parent=")
            + root + QStringLiteral(" order by PKey");
    case ProjectTab::Tasks:
        return QStringLiteral("select PKey,TskName,StatusDesc,StartDate,DeliveryDate,EstimateJob,ActualJob,EstimateMat,"
                              "ActualMat,EstimateExpenses,ActualExpenses,Project,Status,PercentComplete from TaskInfo "
                              "where Project=")
            + root + QStringLiteral(" order by PKey");
    case ProjectTab::Documents:
        return QStringLiteral("select PKey,DocumentName,DateCreate,DateRepl,PersonFromN,PersonToN,StatusDesc from "
                              "DocumentList where ProjectKey=")
            + root + QStringLiteral(" order by DateCreate");
    case ProjectTab::Staff:
        return grouped(QStringLiteral("PersonKey,PersonName"), QStringLiteral("AvEstRate"), QStringLiteral("AvActRate"),
                       QStringLiteral("AvgEstRate,AvgActRate"), QStringLiteral("JobProject"), family);
    case ProjectTab::Material:
        return grouped(QStringLiteral("MaterialKey,MaterialName"), QStringLiteral("AvEstPrice"),
                       QStringLiteral("AvActPrice"), QStringLiteral("AvgEstPrice,AvgActPrice"),
                       QStringLiteral("VavezavEaterial"), family);
    case ProjectTab::CompanyPayments:
        return grouped(QStringLiteral("Company,FullName,CurrencyName"), QStringLiteral("AvgEstCurrRate"),
                       QStringLiteral("AvgCurrRate"), QStringLiteral("AvEstCurrRate,AvActCurrRate"),
                       QStringLiteral("MoneyCompProject"), family);
    case ProjectTab::PersonPayments:
        return grouped(QStringLiteral("Person,FullName,CurrencyName"), QStringLiteral("AvgEstCurrRate"),
                       QStringLiteral("AvgCurrRate"), QStringLiteral("AvEstCurrRate,AvActCurrRate"),
                       QStringLiteral("MoneyPersProject"), family);
    }
    return {};
}

DataStatus load(DataGateway &gateway, ProjectTab tab, const ProjectFamily &family, Recordset *rows)
{
    *rows = Recordset();
    const ProjectSummaryLayout layout = ProjectSummaryLayout::of(tab);
    const QVector<int> types = columnTypes(tab);
    Recordset rs;
    // An empty family or a tab without columns leaves rs unopened, with no records; only the field
    // list and, outside General, the blank row are built.
    if (!family.isEmpty() && !types.isEmpty()) {
        const DataStatus st = gateway.openRecordset(rs, query(tab, family));
        if (!st)
            return st;
    }
    QHash<qint64, ProjectCosts> own;
    // Own costs are read once, and only when there are sub-project rows to sum them for.
    if (tab == ProjectTab::Subprojects && rs.recordCount() > 0) {
        const DataStatus st = ProjectCosts::ownCosts(gateway, family, &own);
        if (!st)
            return st;
    }

    for (int c = 0; c < types.size(); ++c) {
        // Names come from the query when it ran; otherwise Column0, Column1 and so on keep the
        // shape.
        const QString name = c < rs.fieldCount() ? rs.field(c).name : QStringLiteral("Column%1").arg(c);
        // Average columns are declared text because cell() turns them into formatted strings.
        rows->appendField(name, layout.columns.value(c).average ? T : types.at(c));
    }
    rows->openInMemory();
    // Copies only the columns present both in the type list and in the result.
    const int fields = qMin(int(types.size()), rs.fieldCount());
    for (int r = 0; r < rs.recordCount(); ++r) {
        rows->addNew();
        for (int c = 0; c < fields; ++c)
            rows->setValue(c, cell(rs.valueAt(r, c), types.at(c), layout.columns.value(c).average));
        if (tab == ProjectTab::Subprojects) {
            // The queried costs give way to ProjectCosts::sum over familyOf(sub). Columns 9 and 10
            // get the totals in place of the queried expenses.
            const qint64 sub = wholeOrZero(rs.valueAt(r, 0));
            const ProjectCosts s = ProjectCosts::sum(own, family.familyOf(sub));
            const double sums[] = {s.estimateJob, s.actualJob, s.estimateMaterial,
                                   s.actualMaterial, s.estimateTotal, s.actualTotal};
            for (int i = 0; i < 6; ++i)
                rows->setValue(FirstCost + i, sums[i]);
        }
    }
    if (!types.isEmpty())
        rows->addNew(); // the blank row
    // Done after the blank row, so it too is not pending.
    rows->acceptChanges();
    if (rows->recordCount() > 0)
        rows->moveFirst();
    return DataStatus::success();
}

} // namespace tess::ProjectSummaries
