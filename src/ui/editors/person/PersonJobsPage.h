#pragma once

#include "GridPage.h"

namespace tess {

// "Job  in projects": the person's planned and actual hours per task,
// with the average rates and the total cost of the work.
class PersonJobsPage : public GridPage
{
    Q_OBJECT
public:
    explicit PersonJobsPage(QWidget *parent = nullptr);

    static QString query(int personKey);
    bool load(DataGateway &gateway, int personKey);
    // Both rate columns shown with two decimals.
    void formatRates();
};

} // namespace tess
