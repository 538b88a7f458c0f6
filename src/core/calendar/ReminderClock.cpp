#include "ReminderClock.h"

#include <QTimeZone>

namespace tess {

bool ReminderClock::isCheckMinute(int minuteOfHour, int interval)
{
    return interval > 0 && minuteOfHour % interval == 0;
}

int ReminderClock::msecsToNextMinute(const QTime &now)
{
    // A little past the minute, so the tick never lands just before it.
    constexpr int Margin = 200;
    return 60000 - (now.second() * 1000 + now.msec()) + Margin;
}

int ReminderClock::normalisedInterval(const QString &text)
{
    bool ok = false;
    const int minutes = text.trimmed().toInt(&ok);
    return ok && minutes > 0 ? minutes : 5;
}

const QStringList &ReminderClock::blockingWindows()
{
    static const QStringList names = {QStringLiteral("PersonListM"), QStringLiteral("frmActual"),
                                      QStringLiteral("frmNew"), QStringLiteral("frmLogin"),
                                      QStringLiteral("ImportEmail")};
    return names;
}

bool ReminderClock::shouldCheck(const QDateTime &now)
{
    if (m_interval <= 0)
        return false;
    const qint64 minute = QDateTime(now.date(), now.time(), QTimeZone::utc()).toSecsSinceEpoch() / 60;
    if (minute == m_lastMinute)
        return false; // this minute was looked at already
    // The first look, or the clock was set back: this minute only.
    qint64 from = m_lastMinute < 0 || m_lastMinute > minute ? minute : m_lastMinute + 1;
    // After a long pause one check covers everything missed.
    if (minute - from > 60)
        from = minute - 60;
    m_lastMinute = minute;
    for (qint64 m = from; m <= minute; ++m)
        if (isCheckMinute(int(m % 60), m_interval))
            return true;
    return false;
}

} // namespace tess
