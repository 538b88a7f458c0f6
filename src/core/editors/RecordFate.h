#pragma once

#include "core/data/DataError.h"
#include "core/records/RecordKind.h"

#include <QDateTime>
#include <QString>

namespace tess {

class DataGateway;

// What became of a record after an editor read it, asked when its save
// meets another program's change: whether the row is still there, and
// who last changed or deleted it and when, as the change log tells (empty
// where the log is not kept or cannot be read, as through the web
// database).
struct RecordFate {
    bool gone = false;
    QString user;
    QDateTime at;

    static DataStatus read(DataGateway &gateway, RecordKind kind, qint64 key, RecordFate *out);

    // "bob deleted this person on 03/06/2024 at 14:05, after you opened
    // it." and what the user may do: save the values as a new record (when
    // the editor can) or close the window.
    QString deletionQuestion(RecordKind kind, bool canSaveAsNew) const;
    // Who, for the editor's bar: "Changed by bob at 14:05"; "Changed by
    // another user" when the log does not tell.
    QString changeText() const;
};

} // namespace tess
