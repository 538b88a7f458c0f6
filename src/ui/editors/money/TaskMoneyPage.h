#pragma once

#include "MoneyRowsPage.h"

namespace tess {

// The task editor's "Company transactions" and "Person payments" tabs: a
// task's money movements with companies or persons. The editor calls
// load() on the tab's first opening, validate() before saving, store()
// inside its unit of work once the task is saved, and listens to edited()
// to enable OK.
class TaskMoneyPage : public MoneyRowsPage
{
    Q_OBJECT
public:
    enum class Side { Company, Person };

    TaskMoneyPage(Side side, QWidget *parent);

    // Stamped with the user logged in.
    DataStatus store(DataGateway &gateway, qint64 taskKey);
};

} // namespace tess
