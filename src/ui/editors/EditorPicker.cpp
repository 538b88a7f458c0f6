/*
 * Keeps one replaceable pick function that defaults to the modal picker window; pick calls it, or
 * gives back the current key unchanged when the function has been cleared.
 */
#include "EditorPicker.h"

#include "ui/lists/picker/PickerWindow.h"

namespace tess {

EditorPicker::Pick &EditorPicker::instance()
{
    static Pick pick = [](RecordKind kind, qint64 currentKey, QWidget *anchor, const QString &section) {
        return PickerWindow::pick(kind, currentKey, anchor, section);
    };
    return pick;
}

qint64 EditorPicker::pick(RecordKind kind, qint64 currentKey, QWidget *anchor, const QString &section)
{
    return instance() ? instance()(kind, currentKey, anchor, section) : currentKey;
}

} // namespace tess
