#pragma once

#include <QString>

namespace tess {

// The program's named colours as Windows values (blue in the high byte);
// without regard to case; 0 for an unknown name. "turkuoise" is spelled as
// callers have always written it.
int colorByName(const QString &name);

} // namespace tess
