#pragma once

#include "core/data/DataError.h"

namespace tess {

class DataGateway;

// The rate of a money account's currency as its latest movement recorded
// it: the CurrRate of the account's newest MonAccountAction row. An account
// with no movement, or whose latest rate is empty or 0, counts at 1, so
// that money totals (amount x rate) never vanish for want of a rate.
// Two movements of the same date: the one entered later (higher key)
// counts. No account (key 0) gives 1, as does a failed read; `status`
// (when given) tells it apart.
double latestCurrencyRate(DataGateway &gateway, int accountKey, DataStatus *status = nullptr);

} // namespace tess
