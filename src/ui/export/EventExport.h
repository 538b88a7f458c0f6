#pragma once

#include "app/login/CurrentUser.h"

#include <QString>

namespace tess {

class DataGateway;

// The calendar's "Export...": the events the calendar shows its user (those
// the user created and those the user's person takes part in) as one
// iCalendar file.
namespace EventExport {
// False with the reason in `error`; nothing is left behind then.
bool write(DataGateway &gateway, const CurrentUser &user, const QString &path, QString *error);
// Asks for the file through the prompter's save dialog and writes it; a
// failure is told through the prompter.
void run(DataGateway &gateway, const CurrentUser &user);
} // namespace EventExport

} // namespace tess
