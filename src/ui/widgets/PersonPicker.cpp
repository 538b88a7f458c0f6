#include "PersonPicker.h"

namespace tess {

// Function-local static: one shared picker, made on first call, empty until assigned.
PersonPicker &personPicker()
{
    static PersonPicker picker;
    return picker;
}

} // namespace tess
