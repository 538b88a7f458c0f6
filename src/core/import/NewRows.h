#pragma once

#include "core/data/DataError.h"
#include "core/data/Recordset.h"

#include <QString>

#include <map>

namespace tess {

class DataGateway;

// An import adds thousands of rows to the same few tables: each table's
// columns are read once (an empty recordset), and every new row starts
// from a copy of it.
class NewRows
{
public:
    // `rs` becomes an empty recordset with every column of `table`, ready
    // for addNew().
    DataStatus open(DataGateway &gateway, const QString &table, Recordset *rs);

private:
    std::map<QString, Recordset> m_empty;
};

} // namespace tess
