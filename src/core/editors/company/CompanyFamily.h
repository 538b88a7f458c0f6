#pragma once

#include "core/data/DataError.h"

#include <QString>

namespace tess {

class DataGateway;

// The parent chain of companies: which company may become a parent, and
// the Fullname of the companies below one that was renamed.
namespace CompanyFamily {

// Why `candidate` cannot be the parent of `company` (the company itself,
// or one of the companies below it, which would make a circle); empty when
// it can. A new company (key 0) has nothing below it.
QString parentRefusal(DataGateway &gateway, int company, int candidate, DataStatus *status);

// Gives every company below `company` the Fullname its parent's now
// implies ("<parent's Fullname>:<its name>"), level by level; saves through
// the gateway (inside the caller's unit of work).
DataStatus renameDescendants(DataGateway &gateway, int company, const QString &companyFullname);

} // namespace CompanyFamily

} // namespace tess
