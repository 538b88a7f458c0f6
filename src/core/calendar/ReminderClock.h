#pragma once

#include <QDateTime>
#include <QStringList>

namespace tess {

// When the reminder checks run: at the clock minutes whose minute of the
// hour is a multiple of the interval (every 5 minutes at :00, :05, :10 ...;
// an interval of 60 or more only at the full hour; 0 or less never).
//
// The one-minute timer that drives it may be late, paused by a modal dialog
// or restarted at any second; the clock remembers the last minute it saw
// and answers true when any check minute has come since, so none is lost.
class ReminderClock
{
public:
    static bool isCheckMinute(int minuteOfHour, int interval);

    // Milliseconds from `now` to just after the next full minute: the
    // timer's next interval, so that its ticks stay on the minute.
    static int msecsToNextMinute(const QTime &now);

    // The minutes box of the options: a number of minutes above 0, else 5.
    static int normalisedInterval(const QString &text);

    // Windows whose work a reminder must not interrupt (object names): the
    // picker, the work window, the new-group window, the login window and
    // the e-mail import.
    static const QStringList &blockingWindows();

    void setInterval(int interval) { m_interval = interval; }
    int interval() const { return m_interval; }

    // True when a check is due at `now`: a check minute lies after the last
    // minute seen and not after `now`'s minute. The first call looks at
    // `now`'s minute only.
    bool shouldCheck(const QDateTime &now);

private:
    int m_interval = 5;
    qint64 m_lastMinute = -1; // minutes since the epoch, wall clock
};

} // namespace tess
