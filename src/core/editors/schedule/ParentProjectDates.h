#pragma once

#include "core/data/DataError.h"

#include <QDateTime>
#include <QString>
#include <QVector>

namespace tess {

class DataGateway;

// One question of the parent projects' date check: may the project's start
// (or finish) be widened to `value`?
struct ProjectDateQuestion {
    qint64 project = 0;
    bool startDate = true; // false: the end date
    QDateTime value;
    QString text;
};

// The dates of tasks of one project, as a save leaves them.
struct ProjectSpan {
    qint64 project = 0;
    QDateTime start;
    QDateTime finish;
    QString task; // the task these dates are of; empty for the one being edited ("this task")
};

// The check that offers to widen the dates of a task's project (or a
// sub-project's parent) and of every project above it, each compared with
// the same start and finish. The questions are gathered first and asked
// by the window before its unit of work opens (nothing is locked while
// the user thinks); the answers are written inside the unit.
namespace ParentProjectDates {

// The questions, from `project` upward: for each project, its start when
// `start` is earlier, then its finish when `finish` is later. The walk
// stops at a project that is missing, at Parent 0, and at a project met
// before (a loop of parents). `isTask`: " task " in the texts, else
// " subproject ".
DataStatus questions(DataGateway &gateway, qint64 project, const QDateTime &start, const QDateTime &finish,
                     bool isTask, QVector<ProjectDateQuestion> *out);

// The questions for tasks of several projects (a task and those linked
// after it): each project and those above it are asked once, about the
// earliest start and the latest finish among the tasks they hold. Texts
// name " task ".
DataStatus questionsForTasks(DataGateway &gateway, const QVector<ProjectSpan> &spans, QVector<ProjectDateQuestion> *out);

// Writes the questions answered Yes (inside the caller's unit of work), one
// save per project. `changed` tells whether a project was saved.
DataStatus apply(DataGateway &gateway, const QVector<ProjectDateQuestion> &accepted, bool *changed = nullptr);

} // namespace ParentProjectDates

} // namespace tess
