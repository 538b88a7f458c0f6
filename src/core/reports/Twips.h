#pragma once

#include <QtGlobal>

namespace tess {

// Sizes in settings, grids and reports are twips: 1440 per inch.
constexpr double TwipsPerInch = 1440.0;
inline int twipsToPixels(int twips, double dpi) { return qRound(twips * dpi / TwipsPerInch); }
inline int pixelsToTwips(int pixels, double dpi) { return dpi > 0 ? qRound(pixels * TwipsPerInch / dpi) : 0; }

} // namespace tess
