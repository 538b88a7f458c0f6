#pragma once

#include "core/app/login/CurrentUser.h"

#include <QString>

namespace tess {

class DataGateway;

// The calendar's "Export...": the events the calendar shows its user as one
// iCalendar file (RecordFiles::writeUserEvents).
namespace EventExport {
// Asks for the file through the prompter's save dialog and writes it; a
// failure is told through the prompter.
void run(DataGateway &gateway, const CurrentUser &user);
} // namespace EventExport

} // namespace tess
