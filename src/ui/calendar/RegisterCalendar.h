#pragma once

namespace tess {

class MainWindow;

// Wires the calendar into the program: the main window's calendar window,
// the reminder checks on its minute ticks, the options that set its timer,
// and the person picker of the event editor. Call once at start-up, after
// the list windows are registered.
void registerCalendar(MainWindow &main);

} // namespace tess
