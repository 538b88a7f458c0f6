/*
 * Reads the CurrRate of an account's newest MonAccountAction row, falling back to 1 for no
 * account, no rows, a failed read or a zero rate.
 */
#include "core/editors/LatestCurrencyRate.h"

#include "core/data/DataGateway.h"
#include "core/data/Recordset.h"

namespace tess {

double latestCurrencyRate(DataGateway &gateway, int accountKey, DataStatus *status)
{
    if (status)
        *status = DataStatus::success();
    if (accountKey <= 0)
        return 1.0; // a row without an account
    Recordset rs;
    const DataStatus read = gateway.openRecordset(
        rs, QStringLiteral("select top 1 CurrRate from MonAccountAction where AccountKey=%1 "
                           "order by DateAct desc, PKey desc")
                .arg(accountKey));
    if (status)
        *status = read;
    if (!read.ok || rs.recordCount() == 0)
        return 1.0;
    const double rate = rs.value(0).toDouble();
    // A null CurrRate converts to 0 and so also falls back to 1.
    return rate == 0.0 ? 1.0 : rate;
}

} // namespace tess
