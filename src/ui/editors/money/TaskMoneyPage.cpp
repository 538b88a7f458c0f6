/*
 * Adapts MoneyRowsPage for a task's company or person money rows, choosing the party from the side
 * and stamping stored rows with the logged-in user's key, or 0 without a login.
 */
#include "TaskMoneyPage.h"

#include "ui/lists/ListWindowHooks.h"

namespace tess {

TaskMoneyPage::TaskMoneyPage(Side side, QWidget *parent)
    : MoneyRowsPage(MoneyOwner::Task, side == Side::Person ? MoneyParty::Person : MoneyParty::Company, parent)
{
}

DataStatus TaskMoneyPage::store(DataGateway &gateway, qint64 taskKey)
{
    const auto &env = ListEnvironment::instance();
    const int userKey = env.currentUser ? env.currentUser().userKey : 0;
    return MoneyRowsPage::store(gateway, taskKey, userKey);
}

} // namespace tess
