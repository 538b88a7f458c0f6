#pragma once

namespace tess {

class ChartView;
class ListWindow;
struct ListWindowHooks;

// The Gantt charts and time sheets of the list windows: built from the
// selected node's records when the kind's toggle is on, rebuilt on node
// clicks, option changes and after edits, printed through the preview.
class ListCharts
{
public:
    // Fills the list window's chart hooks that are still empty.
    static void install(ListWindowHooks &hooks);

    static void toggled(ListWindow &window, bool on);
    static void redraw(ListWindow &window);
    static void print(ListWindow &window);

    // The chart the window shows, or nullptr.
    static ChartView *viewOf(ListWindow &window);
};

} // namespace tess
