#pragma once

#include "ParentProjectDates.h"
#include "ScheduleGraph.h"

#include "core/data/DataError.h"

#include <QString>

namespace tess {

class DataGateway;

// The schedule as the database holds it: tasks' dates and their links
// (table Predecessor), read into a ScheduleGraph, and the propagation of a
// change written back in one unit of work.
namespace ScheduleStore {

// Every task's dates and every link.
DataStatus load(DataGateway &gateway, ScheduleGraph *graph);

struct Outcome {
    DataStatus status;
    bool cycle = false;
    std::pair<qint64, qint64> cycleTasks{0, 0};
    int moved = 0;
};

// Moves the tasks reachable from `changed` (empty: every task) onto their
// links and writes the dates that changed, all in one unit of work (it
// joins the caller's when there is one). A cycle among those tasks writes
// nothing: Outcome::cycle with two of its tasks, and a failed status whose
// text names them.
Outcome propagate(DataGateway &gateway, const QVector<qint64> &changed);

// What saving one task with `dates` and `links` (its links as the editor
// holds them) does to the tasks linked after it: every task reachable
// from it moved onto its links in one pass, each reading the dates its
// predecessors were just given. The task itself keeps `dates`. Run before
// a unit of work (to ask about the projects) and inside it (to write).
struct Followers {
    DataStatus status;
    bool cycle = false;     // `links` would close a cycle through the task
    ScheduleGraph graph;    // every task's dates after the move
    QVector<qint64> moved;  // tasks linked after it whose dates changed
};
Followers follow(DataGateway &gateway, qint64 task, const TaskDates &dates, const QVector<ScheduleLink> &links);

// The moved tasks' projects with the dates `graph` gives them, appended to
// `spans` (for ParentProjectDates::questionsForTasks).
DataStatus projectSpans(DataGateway &gateway, const ScheduleGraph &graph, const QVector<qint64> &tasks,
                        QVector<ProjectSpan> *spans);

// "The task links form a cycle through ..." naming two tasks of it by their names
// (read through `gateway`) and keys.
QString cycleMessage(DataGateway &gateway, const std::pair<qint64, qint64> &tasks);

// Writes the dates `graph` holds for `tasks` (StartDate, DeliveryDate) in
// one statement, each row only while it still holds the dates it was read
// with (otherwise nothing is written: UpdateConflict); inside the caller's
// unit of work.
DataStatus writeDates(DataGateway &gateway, const ScheduleGraph &graph, const QVector<qint64> &tasks);

} // namespace ScheduleStore

} // namespace tess
