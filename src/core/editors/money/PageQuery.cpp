/*
 * Opens the held SQL text through the gateway into the caller's recordset and returns the
 * gateway's status.
 */
#include "PageQuery.h"

#include "core/data/DataGateway.h"
#include "core/data/Recordset.h"

namespace tess {

DataStatus PageQuery::open(DataGateway &gateway, Recordset *out) const
{
    return gateway.openRecordset(*out, m_sql);
}

} // namespace tess
