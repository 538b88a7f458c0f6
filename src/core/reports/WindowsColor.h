#pragma once

#include <QColor>

namespace tess {

// Settings, grids and reports keep colours as Windows values: 0x00BBGGRR,
// red in the low byte and blue in the high byte (16711680 is blue, 255 red).
QColor colorFromWindows(int value);
int windowsFromColor(const QColor &color);

} // namespace tess
