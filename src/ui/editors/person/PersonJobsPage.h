#pragma once

#include "ui/editors/GridPage.h"

#include "ui/editors/work/WorkDetailDialog.h"

#include <functional>

namespace tess {

class PendingWorkRows;

// "Job  in projects": the person's planned and actual hours per task,
// with the average rates and the total cost of the work. A task is picked
// into a line; its hours are entered in the detail dialog, whose rows
// collect in the editor window's pending sets until OK.
class PersonJobsPage : public GridPage
{
    Q_OBJECT
public:
    // How the detail dialog is opened (tests replace it).
    using OpenDetail = std::function<WorkDetailDialog::Result(PendingWorkRows &, DataGateway &,
                                                              const WorkDetailDialog::Request &, QWidget *, QPoint)>;
    static OpenDetail &openDetail();

    explicit PersonJobsPage(QWidget *parent = nullptr);

    // `pending` is the editor window's; `personKey` 0 for a person not
    // saved yet (no hours can be entered then).
    bool load(DataGateway &gateway, PendingWorkRows &pending, int personKey);
    void setPersonKey(int personKey) { m_person = personKey; }
    // Both rate columns shown with two decimals.
    void formatRates();

private:
    void pickTask(int row);
    void openHours(int col, int row, int x, int y);
    void removeLine(int row);

    DataGateway *m_gateway = nullptr;
    PendingWorkRows *m_pending = nullptr;
    int m_person = 0;
};

} // namespace tess
