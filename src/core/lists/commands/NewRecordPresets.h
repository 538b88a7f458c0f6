#pragma once

#include "core/lists/GroupMode.h"
#include "core/records/RecordKind.h"

#include <QString>

namespace tess {

// What a new record starts with: the group, type or owner taken from the
// node selected in the list's tree, or the record of the editor that opens
// another one modally (a sub-project under its project, a document sent by
// the person whose page opened it). 0 means none.
struct NewRecordPresets {
    qint64 category = 0;      // GroupMode Categories
    qint64 type = 0;          // GroupMode Types
    qint64 company = 0;       // persons under a company (GroupMode Companies)
    qint64 vendor = 0;        // materials under a company (GroupMode Companies)
    qint64 project = 0;       // tasks under a project (GroupMode Projects); a document's project
    qint64 parentProject = 0; // a sub-project's parent
    qint64 client = 0;        // a project's client company
    qint64 task = 0;          // a document's task
    qint64 companyFrom = 0;   // a document's sender company
    qint64 personFrom = 0;    // a document's sender person

    static NewRecordPresets from(RecordKind kind, GroupMode mode, qint64 nodeNumber);
    // Only the group and type (a picker's New).
    static NewRecordPresets groups(qint64 category, qint64 type);

    bool isEmpty() const { return *this == NewRecordPresets(); }
    bool operator==(const NewRecordPresets &o) const = default;
};

} // namespace tess
