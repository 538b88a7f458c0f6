#pragma once

#include <QRect>

namespace tess {

class IniFile;

// The main window's stored placement ("VavezavEain": MainTop, MainLeft,
// MainHeight, MainWidth in twips, WindowState 0 normal, 1 minimised,
// 2 maximised).
struct WindowPlacement {
    enum State { Normal = 0, Minimised = 1, Maximised = 2 };
    int topTwips = 0;
    int leftTwips = 0;
    int heightTwips = 7000;
    int widthTwips = 10000;
    int state = Normal;

    static WindowPlacement load(const IniFile &ini);
    // False until a placement has been saved (the first start).
    static bool isStored(const IniFile &ini);
    // Nothing is written for a minimised window; the state alone for a
    // maximised one, so its normal size survives.
    void save(IniFile &ini) const;

    QRect toPixels(double dpi) const;
    static WindowPlacement fromPixels(const QRect &rect, int state, double dpi);
};

// 1440 twips to the inch.
int twipsToPixels(double twips, double dpi);
int pixelsToTwips(double pixels, double dpi);

} // namespace tess
