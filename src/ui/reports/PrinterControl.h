#pragma once

#include <QPageLayout>
#include <QString>

#include <functional>

class QPrinter;

namespace tess {

// Portrait or landscape for the printers this program creates. The choice
// is the program's own (every QPrinter it makes starts with it); the
// system's printer defaults are never touched, so other programs are not
// affected. Each control remembers the orientation it set last, so the
// list window that printed can switch back when it closes.
class PrinterControl
{
public:
    static constexpr int Portrait = 1;
    static constexpr int Landscape = 2;

    // `printerName` tells the current printer; with none installed the
    // switches change nothing.
    explicit PrinterControl(std::function<QString()> printerName = defaultPrinterName);

    void ChngOrientationPortrait();
    void ChngOrientationLandscape();
    // Switches to the orientation other than the one set last (landscape
    // after portrait, portrait after landscape); nothing when this control
    // never set one.
    void ReSetOrientation();

    // 0 until this control set an orientation, then 1 or 2.
    int lastOrientation() const { return m_last; }

    // The process-wide orientation and its application to a new printer.
    static QPageLayout::Orientation processOrientation();
    static void applyTo(QPrinter &printer);
    static QString defaultPrinterName();
    static void resetProcessOrientation(); // back to portrait (tests)
    // Puts back what was in force before a print that failed.
    static void restoreProcessOrientation(QPageLayout::Orientation orientation);

private:
    void set(int orientation);

    std::function<QString()> m_printerName;
    int m_last = 0;
};

} // namespace tess
