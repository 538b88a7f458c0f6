#pragma once

namespace tess {

// Installs the filters and the record commands into the list windows'
// hooks, the picker into the filter dialogs, and registers the editors
// built so far (UserEdit for "User"). Call once at start-up, after the
// list windows are registered.
void registerRecordCommands();

} // namespace tess
