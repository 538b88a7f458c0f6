/*
 * Lets the editors pick a linked record through one replaceable function, by default a modal
 * picker window parented to the anchor's top-level window; pickRecord calls whatever is installed
 * while a ReminderPause is held.
 */
#include "RecordPick.h"

#include "ui/lists/ListWindowHooks.h"
#include "ui/lists/picker/PickerWindow.h"

namespace tess {

namespace {

qint64 pickWithWindow(RecordKind kind, qint64 currentKey, QWidget *anchor, const QString &sizeSection)
{
    PickerWindow picker(anchor ? anchor->window() : nullptr);
    picker.setKind(kind);
    picker.setCurrentKey(currentKey);
    picker.load();
    picker.applyCallerSize(sizeSection);
    picker.placeBeside(anchor);
    // Cancel leaves the current key: that is no choice.
    return picker.exec() == QDialog::Accepted ? picker.chosenKey() : 0;
}

} // namespace

RecordPicker &editorRecordPicker()
{
    // A function-local static, created on first call; assigning through the returned reference
    // replaces the picker for every later pick.
    static RecordPicker picker = &pickWithWindow;
    return picker;
}

qint64 pickRecord(RecordKind kind, qint64 currentKey, QWidget *anchor, const QString &sizeSection)
{
    const RecordPicker &picker = editorRecordPicker();
    // An emptied picker means no choice, and no pause is taken.
    if (!picker)
        return 0;
    ReminderPause pause;
    return picker(kind, currentKey, anchor, sizeSection);
}

} // namespace tess
