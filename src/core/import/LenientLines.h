#pragma once

#include <QByteArray>

namespace tess {

// Files of some older calendar and address-book programs break a folded
// property with blank lines ("DTSTART", "", " ;VALUE=DATE", " :20031225").
// A strict reader ends the property at the blank line and loses the rest;
// dropping a blank line that a continuation line follows gives back the
// property those programs meant. Blank lines elsewhere are kept.
QByteArray withoutBlankLinesInFolds(const QByteArray &data);

} // namespace tess
