#pragma once

#include "core/editors/EditRequest.h"

#include <QString>

class QWidget;

namespace tess {

class ListWindow;
class RecordEditor;

// New, Edit and Delete of the list windows (and the picker's New and Edit,
// which open the editor modally).
namespace RecordCommands {

void newRecord(ListWindow &list);
void editRecord(ListWindow &list);
void deleteRecords(ListWindow &list);

// Whether the current user may delete records of the kind from its list:
// administrators always, others with the kind's Edit right; users are
// never deleted from their list.
bool mayDelete(RecordKind kind);

// Opens an editor modally (picker, other editors). nullptr when the kind
// has no editor (reported to the user). The editor is deleted by the
// caller (a unique_ptr over editorWindow()).
RecordEditor *runModal(const EditRequest &request, QWidget *parent);

// What a modal editor reported when it closed.
struct ModalResult {
    bool opened = false;      // false: no editor, or the record's editor was already open
    bool alreadyOpen = false; // that editor was brought to the front instead
    EditResult edit;          // what the editor stored
};

// The modal open of pickers and editors: a record already open in an
// editor of its kind is brought to the front instead of a second editor
// (a record never has two editors that could save over each other);
// otherwise the editor runs modally with the presets and is deleted.
ModalResult openModal(const EditRequest &request, QWidget *parent);
ModalResult openModal(RecordKind kind, qint64 key, const NewRecordPresets &presets, QWidget *parent);

} // namespace RecordCommands

} // namespace tess
