#pragma once

#include "DataError.h"

#include <QString>

namespace tess {

// What the user is told about a save, in plain words, and what they may do
// next. The editor keeps the user's edits on screen whatever happened: a
// rolled-back unit of work gives the recordsets their pending changes back.
struct SaveOutcome {
    enum class Kind {
        Saved,
        // Another workstation changed or deleted the record after it was
        // read (DataErrorCode::UpdateConflict): offer to reload it.
        Conflict,
        Failed,
        // The gateway has shown it already ("Error connect").
        AlreadyReported,
    };

    Kind kind = Kind::Saved;
    // The text to show; empty when saved or already reported.
    QString message;
    // For a conflict: the question that offers to reload (Yes reloads,
    // No keeps the edits on screen).
    QString reloadQuestion;

    bool saved() const { return kind == Kind::Saved; }
    bool isConflict() const { return kind == Kind::Conflict; }
    bool mustBeShown() const { return kind == Kind::Conflict || kind == Kind::Failed; }

    static SaveOutcome of(const DataStatus &status);
};

} // namespace tess
