#pragma once

#include <QApplication>

namespace tess {

// The hourglass pointer for the life of a scope (building a chart, laying
// out pages, writing a picture).
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace tess
