#pragma once

#include "core/data/DataError.h"

#include <QString>

namespace tess {

class DataGateway;
class Recordset;

// The rows one page of an editor shows, as core words the read: the window
// holds the query and opens it, never its text.
class PageQuery
{
public:
    explicit PageQuery(QString sql) : m_sql(std::move(sql)) {}
    DataStatus open(DataGateway &gateway, Recordset *out) const;

private:
    QString m_sql;
};

} // namespace tess
