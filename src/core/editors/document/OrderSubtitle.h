#pragma once

#include "OrderKinds.h"

#include <QString>

namespace tess {

// The second heading of a printed material or money order: the date of
// the document, then each party that is set on a line of its own.
QString orderSubtitle(const QString &dateText, const DocumentParties &parties);

} // namespace tess
