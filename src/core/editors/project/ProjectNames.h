#pragma once

#include "core/data/DataError.h"

#include <QString>

namespace tess {

class DataGateway;

// What the general tab's client and manager boxes show for a key; empty
// for 0 or a row that is missing.
namespace ProjectNames {

// FullName, or CompanyName when FullName is empty.
DataStatus client(DataGateway &gateway, qint64 company, QString *out);
// FirstName, a blank and LastName.
DataStatus manager(DataGateway &gateway, qint64 person, QString *out);

} // namespace ProjectNames

} // namespace tess
