#pragma once

#include "core/import/CalendarItems.h"
#include "core/import/VCardContact.h"

#include "core/data/DataError.h"

#include <QVector>

#include <functional>

namespace tess {

class DataGateway;

// Reads records for the vCard and iCalendar exports: persons with their
// company's name, billing address and web page, tasks, and calendar events with their participants.
// `keys` chooses the records (the rows a list shows); empty: all of them.
// Records come in key order.
namespace RecordExport {
// One person at a time, nothing kept (long lists); `each` returns false to
// stop.
DataStatus forEachPerson(DataGateway &gateway, const QVector<qint64> &keys,
                         const std::function<bool(const VCardContact &contact)> &each);
DataStatus persons(DataGateway &gateway, const QVector<qint64> &keys, QVector<VCardContact> *out);
DataStatus tasks(DataGateway &gateway, const QVector<qint64> &keys, QVector<CalendarTask> *out, QVector<int> *outKeys);
DataStatus events(DataGateway &gateway, const QVector<qint64> &keys, QVector<CalendarEvent> *out, QVector<int> *outKeys);
// The keys of the events `userKey` created or `personKey` takes part in
// (what the calendar shows that user), by start; with `from` and `to`
// valid, only those that touch that span.
DataStatus eventKeysOf(DataGateway &gateway, int userKey, int personKey, QVector<qint64> *out,
                       const QDateTime &from = {}, const QDateTime &to = {});
} // namespace RecordExport

} // namespace tess
