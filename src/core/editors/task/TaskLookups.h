#pragma once

#include "core/data/DataError.h"
#include "core/data/Recordset.h"

#include <QString>
#include <QVector>

namespace tess {

class DataGateway;

// What the task editor's boxes and tabs read to show a task: the code
// lists, the names behind keys, the lines of its tabs.
namespace TaskLookups {

struct Code {
    QString text;
    int code = 0;
};
// The statuses (Statusn) and priorities (Priority) in stored order.
DataStatus statuses(DataGateway &gateway, QVector<Code> *out);
DataStatus priorities(DataGateway &gateway, QVector<Code> *out);

// What the manager box shows: "First Last"; empty for 0 or a missing person.
DataStatus managerName(DataGateway &gateway, qint64 person, QString *out);

// The "Job" (JobSumTask) or "Materials" (MatActionSumTask) lines of a task:
// task key, name, planned, done, their average rates, person or material key.
DataStatus workLines(DataGateway &gateway, bool material, qint64 task, Recordset *out);

// A person or material chosen for a line of those tabs: the name it shows
// ("First Middle Last", or MaterialName) and the rate offered (a person's
// HourlyRate; 0 for a material). `found` false when no row has the key.
struct WorkLine {
    bool found = false;
    QString name;
    double rate = 0;
};
DataStatus workLine(DataGateway &gateway, bool material, qint64 key, WorkLine *out);

// The documents filed under a task (DocumentList), oldest first: key,
// name, created, replied, from, to, status.
DataStatus documents(DataGateway &gateway, qint64 task, Recordset *out);

} // namespace TaskLookups

} // namespace tess
