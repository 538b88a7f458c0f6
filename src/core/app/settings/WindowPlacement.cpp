/*
 * Stores the main window's rectangle in twips and its state in one IniFile section, and converts
 * between twips and pixels at a given dpi. load falls back to the defaults for missing or
 * unreadable keys and clamps the state. save writes only what the state allows, so after a
 * maximised session the file keeps the last normal rectangle.
 */
#include "WindowPlacement.h"

#include "core/app/settings/IniFile.h"

#include <cmath>

namespace tess {

namespace {
const QString kSection = QStringLiteral("VavezavEain");

int readInt(const IniFile &ini, const QString &key, int defaultValue)
{
    bool ok = false;
    // Parsed as a double and rounded, so "7000.6" gives 7001; text that is no number gives the
    // default.
    const double v = ini.read(kSection, key, QString::number(defaultValue)).trimmed().toDouble(&ok);
    return ok ? static_cast<int>(std::lround(v)) : defaultValue;
}
} // namespace

// At 96 dpi, 10000 twips is 10000 × 96 / 1440 ≈ 666.7, rounded to 667 pixels; back again, 667
// pixels give 10005 twips.
int twipsToPixels(double twips, double dpi) { return static_cast<int>(std::lround(twips * dpi / 1440.0)); }

int pixelsToTwips(double pixels, double dpi) { return static_cast<int>(std::lround(pixels * 1440.0 / dpi)); }

WindowPlacement WindowPlacement::load(const IniFile &ini)
{
    WindowPlacement p;
    p.topTwips = readInt(ini, QStringLiteral("MainTop"), 0);
    p.leftTwips = readInt(ini, QStringLiteral("MainLeft"), 0);
    p.heightTwips = readInt(ini, QStringLiteral("MainHeight"), 7000);
    p.widthTwips = readInt(ini, QStringLiteral("MainWidth"), 10000);
    p.state = readInt(ini, QStringLiteral("WindowState"), Normal);
    // Any state outside 0 to 2 read from the file falls back to Normal.
    if (p.state < Normal || p.state > Maximised)
        p.state = Normal;
    return p;
}

bool WindowPlacement::isStored(const IniFile &ini)
{
    // Any one of these keys counts; MainTop and MainLeft alone do not.
    for (const char *key : {"WindowState", "MainWidth", "MainHeight"})
        if (ini.contains(kSection, QLatin1String(key)))
            return true;
    return false;
}

void WindowPlacement::save(IniFile &ini) const
{
    if (state == Minimised)
        return;
    ini.write(kSection, QStringLiteral("WindowState"), QString::number(state));
    if (state != Normal)
        return;
    ini.write(kSection, QStringLiteral("MainTop"), QString::number(topTwips));
    ini.write(kSection, QStringLiteral("MainLeft"), QString::number(leftTwips));
    ini.write(kSection, QStringLiteral("MainHeight"), QString::number(heightTwips));
    ini.write(kSection, QStringLiteral("MainWidth"), QString::number(widthTwips));
}

QRect WindowPlacement::toPixels(double dpi) const
{
    return QRect(twipsToPixels(leftTwips, dpi), twipsToPixels(topTwips, dpi), twipsToPixels(widthTwips, dpi),
                 twipsToPixels(heightTwips, dpi));
}

WindowPlacement WindowPlacement::fromPixels(const QRect &rect, int state, double dpi)
{
    WindowPlacement p;
    p.leftTwips = pixelsToTwips(rect.x(), dpi);
    p.topTwips = pixelsToTwips(rect.y(), dpi);
    p.widthTwips = pixelsToTwips(rect.width(), dpi);
    p.heightTwips = pixelsToTwips(rect.height(), dpi);
    p.state = state;
    return p;
}

} // namespace tess
