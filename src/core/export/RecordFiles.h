#pragma once

#include "CsvWriter.h"

#include <QIODevice>
#include <QVector>

namespace tess {

class DataGateway;

// The record exports into a device (a file through ExportFile, or standard
// output): persons as vCard, tasks or events as iCalendar. `keys` chooses
// the records (none when empty: an empty file, a calendar without items);
// null for all of them. False with the reason in `error`: the database's
// failure, the device's, or ExportFile::cancelled().
namespace RecordFiles {
// Card by card, nothing kept; `progress` (optional) hears of the cards
// written every few hundred (total: the number of keys, 0 for all).
bool writePersons(DataGateway &gateway, const QVector<qint64> *keys, QIODevice &out, QString *error,
                  const CsvWriter::Progress &progress = {});
bool writeTasks(DataGateway &gateway, const QVector<qint64> *keys, QIODevice &out, QString *error);
bool writeEvents(DataGateway &gateway, const QVector<qint64> *keys, QIODevice &out, QString *error);
// The events a user's calendar shows (those the user created and those the
// user's person takes part in) into the file `path`, whole or not at all.
bool writeUserEvents(DataGateway &gateway, int userKey, int personKey, const QString &path, QString *error);
} // namespace RecordFiles

} // namespace tess
