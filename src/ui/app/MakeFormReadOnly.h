#pragma once

class QWidget;

namespace tess {

// The read-only mode of an editor whose user lacks the edit right: inputs
// are locked, every button but "&Cancel", "Cancel" and "&Help" disabled,
// date and spin boxes disabled, grids no longer editable.
void makeFormReadOnly(QWidget *window);

} // namespace tess
