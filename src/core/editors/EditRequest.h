#pragma once

#include "core/lists/commands/NewRecordPresets.h"
#include "core/records/RecordKind.h"

#include <QString>

namespace tess {

// What an editor is asked to open: a stored record, or a new one with the
// presets of whoever opens it (the list's tree node, a picker's group, the
// editor that opens another one modally).
struct EditRequest {
    RecordKind kind = RecordKind::Project;
    qint64 key = 0;           // 0: a new record
    QString lastNode;         // list tree node selected when the editor opened
    int topRow = 0;           // list grid's top row when Edit was pressed
    NewRecordPresets presets; // for a new record
    bool isNew() const { return key == 0; }
    // The request an editor of any kind gets for `key` (the editor keeps
    // its own kind).
    static EditRequest ofKey(qint64 key, const NewRecordPresets &presets = {})
    {
        EditRequest r;
        r.key = key;
        r.presets = presets;
        return r;
    }
};

// What an editor hands back when it closes.
struct EditResult {
    qint64 key = 0;         // the record's key (0: none is stored)
    bool saved = false;     // the record was saved (or kept) by this editor
    qint64 category = 0;    // the group and type it was saved with, for a
    qint64 type = 0;        // picker that shows the new record's group
};

} // namespace tess
