#pragma once

#include "DayGridLayout.h"

#include "core/data/DataError.h"

#include <QDate>
#include <QVector>

namespace tess {

class DataGateway;

// The events the day grid shows for one user: their own events of the day
// and those they take part in, merged as DayGridLayout::merge does.
namespace DayEvents {

DataStatus read(DataGateway &gateway, const QDate &day, int userKey, int personKey, QVector<DayEvent> *out);

} // namespace DayEvents

} // namespace tess
