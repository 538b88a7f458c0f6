/*
 * Keeps one orientation for the whole process in an atomic shared by every control, plus each
 * control's last choice. set() changes both only when the printer-name function exists and returns
 * a non-empty name. applyTo() copies the shared value into new printers; restoreProcessOrientation
 * and resetProcessOrientation write it directly.
 */
#include "PrinterControl.h"

#include <QPrinter>
#include <QPrinterInfo>

#include <atomic>

namespace tess {

namespace {
std::atomic<int> g_processOrientation{PrinterControl::Portrait};
}

PrinterControl::PrinterControl(std::function<QString()> printerName)
    : m_printerName(std::move(printerName))
{
}

void PrinterControl::ChngOrientationPortrait()
{
    set(Portrait);
}

void PrinterControl::ChngOrientationLandscape()
{
    set(Landscape);
}

void PrinterControl::ReSetOrientation()
{
    // With m_last still 0 (never set), neither branch runs.
    if (m_last == Portrait)
        set(Landscape);
    else if (m_last == Landscape)
        set(Portrait);
}

void PrinterControl::set(int orientation)
{
    // With no printer-name function, or an empty name, both values stay unchanged.
    if (!m_printerName || m_printerName().isEmpty())
        return;
    g_processOrientation = orientation;
    m_last = orientation;
}

QPageLayout::Orientation PrinterControl::processOrientation()
{
    return g_processOrientation == Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

void PrinterControl::applyTo(QPrinter &printer)
{
    printer.setPageOrientation(processOrientation());
    printer.setDuplex(QPrinter::DuplexNone);
}

QString PrinterControl::defaultPrinterName()
{
    return QPrinterInfo::defaultPrinterName();
}

void PrinterControl::resetProcessOrientation()
{
    g_processOrientation = Portrait;
}

} // namespace tess

namespace tess {

void PrinterControl::restoreProcessOrientation(QPageLayout::Orientation orientation)
{
    g_processOrientation = orientation == QPageLayout::Landscape ? Landscape : Portrait;
}

} // namespace tess
