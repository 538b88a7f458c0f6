/*
 * Converts between QColor and packed 0x00BBGGRR integers. The top byte is ignored when reading,
 * and alpha is dropped when writing.
 */
#include "WindowsColor.h"

namespace tess {

QColor colorFromWindows(int value)
{
    const unsigned v = static_cast<unsigned>(value);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

int windowsFromColor(const QColor &color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

} // namespace tess
