#include "LinkRules.h"

#include "WallClock.h"

namespace tess::LinkRules {

bool isKnownCode(int code)
{
    return code >= 1 && code <= 4;
}

std::optional<qint64> impliedStart(const LinkInput &link, qint64 lengthSeconds)
{
    const qint64 lag = link.lagMinutes * 60;
    const QDateTime &source = (link.code == 1 || link.code == 3) ? link.predFinish : link.predStart;
    if (!isKnownCode(link.code) || !source.isValid())
        return std::nullopt;
    const qint64 fixed = WallClock::seconds(source) + lag;
    return link.code <= 2 ? fixed : fixed - lengthSeconds;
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
