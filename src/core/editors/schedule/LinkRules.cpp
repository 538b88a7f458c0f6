/*
 * Computes the start that a link gives its dependent task, and moves a task onto the latest of
 * those starts. Dates travel as WallClock seconds, with NoDate for a missing one. ScheduleGraph
 * calls impliedStartSeconds directly, so both paths share one rule.
 */
#include "LinkRules.h"

#include "core/data/WallClock.h"

namespace tess::LinkRules {

bool isKnownCode(int code)
{
    return code >= 1 && code <= 4;
}

qint64 impliedStartSeconds(int code, qint64 lagMinutes, qint64 predStart, qint64 predFinish, qint64 lengthSeconds)
{
    // Codes 1 and 3 read the predecessor's finish, and codes 2 and 4 its start. For code 3 with a
    // finish of 10:00, a 60-minute lag and a two-hour task, the finish is 11:00 and the start is
    // 09:00.
    const qint64 source = (code == 1 || code == 3) ? predFinish : predStart;
    if (!isKnownCode(code) || source == NoDate)
        return NoDate;
    const qint64 fixed = source + lagMinutes * 60;
    return code <= 2 ? fixed : fixed - lengthSeconds;
}

std::optional<qint64> impliedStart(const LinkInput &link, qint64 lengthSeconds)
{
    const auto seconds = [](const QDateTime &d) { return d.isValid() ? WallClock::seconds(d) : NoDate; };
    const qint64 s = impliedStartSeconds(link.code, link.lagMinutes, seconds(link.predStart), seconds(link.predFinish),
                                         lengthSeconds);
    return s == NoDate ? std::nullopt : std::optional<qint64>(s);
}

TaskDates datesFromLinks(const TaskDates &task, const QVector<LinkInput> &links)
{
    if (!task.start.isValid() || !task.finish.isValid())
        return task;
    const qint64 length = WallClock::seconds(task.finish) - WallClock::seconds(task.start);
    std::optional<qint64> latest;
    for (const LinkInput &l : links) {
        const std::optional<qint64> s = impliedStart(l, length);
        if (s && (!latest || *s > *latest))
            latest = s;
    }
    if (!latest)
        return task;
    return {WallClock::fromSeconds(*latest), WallClock::fromSeconds(*latest + length)};
}

} // namespace tess::LinkRules
