#pragma once

#include <QString>
#include <QVariant>

namespace tess {

// The text an editable grid shows for a loaded value of a field of type
// code `type`: "0" for a null number, dates without their time, an invalid
// date blank, anything else as a report prints it. Writing rows back
// compares a cell against this text to tell what the user changed.
QString gridCellText(const QVariant &value, int type);

} // namespace tess
