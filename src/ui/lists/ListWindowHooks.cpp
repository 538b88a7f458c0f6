/*
 * Holds the environment and hooks as function-local singletons, and pauses reminders for the life
 * of a ReminderPause.
 */
#include "ListWindowHooks.h"

namespace tess {

ListEnvironment &ListEnvironment::instance()
{
    static ListEnvironment env;
    return env;
}

ListWindowHooks &ListWindowHooks::instance()
{
    static ListWindowHooks hooks;
    return hooks;
}

ReminderPause::ReminderPause()
{
    // An unset hook, or an empty returned function, leaves nothing to restore.
    if (ListWindowHooks::instance().suspendReminders)
        m_restore = ListWindowHooks::instance().suspendReminders();
}

ReminderPause::~ReminderPause()
{
    if (m_restore)
        m_restore();
}

} // namespace tess
