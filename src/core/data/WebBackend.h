#pragma once

#include "DataError.h"
#include "Recordset.h"

namespace tess {

// The web database's side of the gateway: getdata and putdata over HTTP
// with persisted recordsets. Implemented with the web database.
class WebBackend
{
public:
    virtual ~WebBackend() = default;
    virtual DataStatus open(Recordset &rs, const QString &webBase, const QString &sql) = 0;
    virtual DataStatus save(Recordset &rs, const QString &webBase) = 0;
};

} // namespace tess
