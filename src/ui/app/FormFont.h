#pragma once

class QWidget;

namespace tess {

struct FontSettings;

// Applies the process-wide font choice to a window and its controls, as
// every window does at the end of its load: the name where one is chosen,
// the size only when 7 < size < 30 (above 30 counts as 8), colour, bold and
// italic on inputs and lists, and bold headers on grids. Controls keep
// their position and size.
void applyFormFont(QWidget *window);
void applyFormFont(QWidget *window, const FontSettings &settings);

} // namespace tess
