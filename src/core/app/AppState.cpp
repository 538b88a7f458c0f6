/*
 * Holds the one process-wide AppState and can clear every member back to empty.
 */
#include "AppState.h"

namespace tess {

AppState &AppState::instance()
{
    static AppState state;
    return state;
}

void AppState::reset()
{
    user = {};
    rights = {};
    fonts = {};
    gateway.reset();
    loginBackend.reset();
    keyring.reset();
}

} // namespace tess
