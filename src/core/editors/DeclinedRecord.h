#pragma once

#include "core/data/DataError.h"

#include <QString>

namespace tess {

class DataGateway;

// A new task, project or company is stored before its OK when a tab that
// needs its key is opened. When the user then closes the editor without
// saving, the record is taken out again with the rows that exist only for
// it (a task's links), all in one unit of work. A record that other
// records were filed under meanwhile (a document, a sub-project, a person
// of the company, work booked on the task) stays, and `keptBecause` says
// so: removing it would leave them pointing at nothing.
namespace DeclinedRecord {

struct Outcome {
    DataStatus status;
    bool removed = false;
    QString keptBecause; // not removed: why, for the user
};

// `table` is "task", "project" or "company" (without regard to case);
// other tables are left alone.
Outcome remove(DataGateway &gateway, const QString &table, qint64 key);

} // namespace DeclinedRecord

} // namespace tess
