/*
 * Keeps the Qt event queue running in short slices until a monotonic deadline passes, so the
 * interface keeps answering during the wait.
 */
#include "WaitSeconds.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace tess {

void waitSeconds(double seconds)
{
    if (seconds <= 0)
        return;
    // Milliseconds are truncated, so 0.0004 seconds becomes 0 ms and the loop never runs.
    QDeadlineTimer deadline(static_cast<qint64>(seconds * 1000), Qt::PreciseTimer);
    while (!deadline.hasExpired()) {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Sleeps between 1 and 10 ms: with 3 ms left it sleeps 3, and with 0 left it still sleeps
        // 1.
        QThread::msleep(static_cast<unsigned long>(qMin<qint64>(10, qMax<qint64>(1, deadline.remainingTime()))));
    }
}

} // namespace tess
