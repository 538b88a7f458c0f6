#include "PersonJobsPage.h"

#include "data/FieldHelpers.h"
#include "reports/CellNumber.h"
#include "widgets/CellEditor.h"
#include "widgets/EditGrid.h"

namespace tess {

namespace {

constexpr int kBlue = 0xFF0000; // Windows colour value

const QVector<GridColumn> &jobColumns()
{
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

PersonJobsPage::PersonJobsPage(QWidget *parent)
    : GridPage(QStringLiteral("EditGrid1"), QStringLiteral("Job in projects"), parent)
{
}

QString PersonJobsPage::query(int personKey)
{
    return QStringLiteral("select TaskKey,TaskName,Estimate,Actual,AvEstRate,AvActRate,PersonKey from JobSumTask "
                          "where PersonKey=%1")
        .arg(personKey);
}

bool PersonJobsPage::load(DataGateway &gateway, int personKey)
{
    if (!GridPage::load(gateway, query(personKey), jobColumns()))
        return false;
    EditGrid *g = grid();
    g->setEstNumber(2);
    g->setActNumber(3);
    g->setEstRateNumber(4);
    g->setActRateNumber(5);
    g->setTotalVisible(true);
    g->TotalPos(5000, 1200, 1200, QStringLiteral("Total cost of work"));
    formatRates();
    g->CalcJob();
    return true;
}

void PersonJobsPage::formatRates()
{
    EditGrid *g = grid();
    for (int r = 1; r < g->Rows(); ++r) {
        if (g->TextMatrix(r, 0).trimmed().isEmpty())
            continue;
        for (int c : {4, 5})
            g->setTextMatrix(r, c, formatTotal(cellNumberOrZero(g->TextMatrix(r, c))));
    }
}

} // namespace tess
