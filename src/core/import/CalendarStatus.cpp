/*
 * Maps iCalendar STATUS text and PRIORITY numbers to the keys of the program's status and priority
 * lists, and back. Status text is compared trimmed and upper-cased, and anything unknown maps to 0
 * or to an empty string.
 */
#include "CalendarItems.h"

namespace tess::CalendarStatus {

int keyOf(const QString &icalStatus)
{
    const QString s = icalStatus.trimmed().toUpper();
    if (s == u"NEEDS-ACTION")
        return 1;
    if (s == u"IN-PROCESS")
        return 2;
    if (s == u"COMPLETED")
        return 3;
    if (s == u"CANCELLED")
        return 6;
    return 0;
}

QString icalOf(int key)
{
    switch (key) {
    case 1: return QStringLiteral("NEEDS-ACTION");
    case 2: return QStringLiteral("IN-PROCESS");
    case 3: return QStringLiteral("COMPLETED");
    case 6: return QStringLiteral("CANCELLED");
    default: return {};
    }
}

// iCalendar ranks 1 highest and 9 lowest. Example: 4 gives 3 and 7 gives 1. Zero and values out of
// range give 0.
int priorityKeyOf(int icalPriority)
{
    if (icalPriority >= 1 && icalPriority <= 4)
        return 3;
    if (icalPriority == 5)
        return 2;
    if (icalPriority >= 6 && icalPriority <= 9)
        return 1;
    return 0;
}

// This is not an exact inverse: priority 4 reads as key 3, but key 3 is written back as 1.
int icalPriorityOf(int key)
{
    switch (key) {
    case 3: return 1;
    case 2: return 5;
    case 1: return 9;
    default: return 0;
    }
}

} // namespace tess::CalendarStatus
