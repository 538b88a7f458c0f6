/*
 * Holds the single hooks object, created on the first call to instance().
 */
#include "DocumentEditorHooks.h"

namespace tess {

DocumentEditorHooks &DocumentEditorHooks::instance()
{
    static DocumentEditorHooks hooks;
    return hooks;
}

} // namespace tess
