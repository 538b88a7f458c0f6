#pragma once

#include <QDateTime>
#include <QVector>

#include <optional>

namespace tess {

// A task's two dates.
struct TaskDates {
    QDateTime start;
    QDateTime finish;
    bool operator==(const TaskDates &o) const { return start == o.start && finish == o.finish; }
};

// One link as the rules see it: its type code, its lag, and the
// predecessor's dates.
struct LinkInput {
    int code = 0;
    qint64 lagMinutes = 0;
    QDateTime predStart;
    QDateTime predFinish;
};

// What a link type does. Code 1: the task starts at the predecessor's
// finish + lag; 2: starts at its start + lag; 3: finishes at its finish +
// lag; 4: finishes at its start + lag. Other codes move nothing. A task
// keeps its length when it moves.
namespace LinkRules {

bool isKnownCode(int code);
// The start the link gives a task of `lengthSeconds`; none for other codes
// or a predecessor without the date the code needs.
std::optional<qint64> impliedStart(const LinkInput &link, qint64 lengthSeconds);
// The task moved onto its links: the latest start any link gives it (a
// start link fixes the start, a finish link the finish less the length),
// earlier as well as later than it was; unchanged when no link applies.
// The editor's OK and the propagation both use it.
TaskDates datesFromLinks(const TaskDates &task, const QVector<LinkInput> &links);

} // namespace LinkRules

} // namespace tess
