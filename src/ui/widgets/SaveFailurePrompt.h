#pragma once

#include "core/data/DataError.h"

#include <QString>

namespace tess {

// What the user chose after a failed save.
enum class SaveFailureChoice {
    None,         // nothing to show (saved, or already shown)
    KeepEditing,  // the edits stay on screen
    Reload,       // the editor reloads the record (its edits are dropped)
};

// Tells the user why a save failed, in plain words, through the Prompter:
// a record another workstation changed meanwhile gets a Yes/No question
// offering to reload it (No, the default, keeps the edits); other failures
// an error message. Call it after the unit of work has ended (never while
// DataGateway::inTransaction()): the database is locked meanwhile.
SaveFailureChoice reportSaveFailure(const DataStatus &status, const QString &title);

// True on success; otherwise the failure is shown as an error message
// (unless the gateway already showed it).
bool succeeded(const DataStatus &status);

} // namespace tess
