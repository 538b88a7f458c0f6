/*
 * Runs a query and makes its first row current; a failed query is reported through the Prompter,
 * an empty one returns false silently.
 */
#include "ReadOneRow.h"

#include "core/app/Prompter.h"
#include "core/data/DataGateway.h"

namespace tess {

bool readOneRow(DataGateway &gateway, const QString &sql, Recordset *rs)
{
    const DataStatus st = gateway.openRecordset(*rs, sql);
    if (!st) {
        Prompter::instance().failure(st);
        return false;
    }
    if (rs->recordCount() == 0)
        return false;
    rs->moveFirst();
    return true;
}

} // namespace tess
