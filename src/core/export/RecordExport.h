#pragma once

#include "import/CalendarItems.h"
#include "import/VCardContact.h"

#include "data/DataError.h"

#include <QVector>

namespace tess {

class DataGateway;

// Reads records for the vCard and iCalendar exports: persons with their
// company's name, tasks, and calendar events with their participants.
// `keys` chooses the records (the rows a list shows); empty: all of them.
namespace RecordExport {
DataStatus persons(DataGateway &gateway, const QVector<qint64> &keys, QVector<VCardContact> *out);
DataStatus tasks(DataGateway &gateway, const QVector<qint64> &keys, QVector<CalendarTask> *out, QVector<int> *outKeys);
DataStatus events(DataGateway &gateway, const QVector<qint64> &keys, QVector<CalendarEvent> *out, QVector<int> *outKeys);
} // namespace RecordExport

} // namespace tess
