#pragma once

#include <QtGlobal>

namespace tess {

class DataGateway;

// Prices the detail dialog fills into an empty rate cell: 0 for key 0, a
// missing row, a null or a failed read.
namespace WorkLookups {
double personHourlyRate(DataGateway &gateway, qint64 person);
double materialUnitCost(DataGateway &gateway, qint64 material);
} // namespace WorkLookups

} // namespace tess
